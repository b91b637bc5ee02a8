pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// The tokens agents spent on a task: the total and its API-equivalent cost,
// one row per kind of token with its share of the cost, and notes on
// follow-up work, models and sessions, and unpriced tokens. `usage` is the
// map of ComponentVariants::usage.
Item {
    id: root

    required property usageBlockValue usage

    implicitWidth: 420
    implicitHeight: content.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Tones.bgBoard
    }

    component Stat: Column {
        property string value
        property string caption
        spacing: 1
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font: Type.sheetTitle
            color: Tones.inkPrimary
        }
        Text {
            textFormat: Text.PlainText
            text: parent.caption
            font: Type.small
            color: Tones.inkSecondary
        }
    }

    component Note: Text {
        visible: text.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Type.small
    }

    Column {
        id: content
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Text {
            text: "Tokens"
            font: Type.section
            color: Tones.inkPrimary
        }

        Row {
            spacing: 24
            Stat {
                objectName: "usageTokens"
                value: root.usage.tokens
                caption: "tokens"
            }
            Stat {
                objectName: "usageCost"
                visible: root.usage.hasCost
                value: root.usage.cost
                caption: "API-equivalent cost"
            }
        }

        Note {
            width: content.width
            objectName: "usageFollowUp"
            text: root.usage.followUpNote
            color: Tones.inkSecondary
        }

        Column {
            objectName: "usageLines"
            width: content.width
            topPadding: 4
            spacing: 8
            Repeater {
                model: root.usage.lines
                delegate: Item {
                    id: line
                    required property usageLineValue modelData
                    objectName: "usageLine_" + modelData.id
                    // The lines' column, as wide as the block's content.
                    width: parent ? parent.width : 0
                    height: Math.max(lineLabel.implicitHeight, tokens.implicitHeight)

                    Text {
                        id: lineLabel
                        anchors.verticalCenter: parent.verticalCenter
                        width: 116
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: line.modelData.label
                        font: Type.ui
                        color: Tones.inkSecondary
                    }
                    Item {
                        x: 116 + 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 72
                        height: 6
                        Rectangle {
                            anchors.fill: parent
                            radius: 3
                            color: Tones.fillChip
                        }
                        Rectangle {
                            objectName: "usageFill"
                            width: line.modelData.fill
                            height: 6
                            radius: Math.min(3, width / 2)
                            color: Tones.costAccent
                        }
                    }
                    Text {
                        id: tokens
                        objectName: "usageLineTokens"
                        anchors.right: cost.visible ? cost.left : parent.right
                        anchors.rightMargin: cost.visible ? 12 : 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        text: line.modelData.tokensText
                        font: Type.ui
                        color: Tones.inkPrimary
                    }
                    Text {
                        id: cost
                        objectName: "usageLineCost"
                        visible: root.usage.hasCost
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        text: line.modelData.costText
                        font: Type.ui
                        color: Tones.inkSecondary
                    }
                }
            }
        }

        Note {
            width: content.width
            objectName: "usageModels"
            text: root.usage.modelsNote
            color: Tones.inkTertiary
        }
        Note {
            width: content.width
            objectName: "usageUnpriced"
            text: root.usage.unpricedNote
            color: Tones.inkTertiary
        }
    }
}
