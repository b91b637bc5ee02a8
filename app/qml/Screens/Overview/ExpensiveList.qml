pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// The tasks that used the most tokens: key, title, a small bar with the
// follow-up share at its end, tokens and, when any task has one, cost.
Column {
    id: list

    // The overview's expensive figures (OverviewValues.h).
    property expensiveFigures figures
    readonly property list<expensiveRow> rows: figures.rows

    width: parent ? parent.width : 0
    spacing: 8

    EmptyHint {
        visible: list.rows.length === 0
        text: "No token usage yet"
    }

    Repeater {
        model: list.rows

        Item {
            id: row
            required property expensiveRow modelData
            objectName: "expensiveRow"
            width: parent ? parent.width : 0
            height: Math.max(key.implicitHeight, title.implicitHeight)

            StyledText {
                id: key
                objectName: "expensiveKey"
                anchors.verticalCenter: parent.verticalCenter
                width: 56
                textStyle: "mono"
                color: Tones.inkTertiary
                text: row.modelData.key
                elide: Text.ElideRight
            }
            StyledText {
                id: title
                objectName: "expensiveTitle"
                anchors.verticalCenter: parent.verticalCenter
                x: key.width + 8
                // The title's 8, the flexible gap of at least 8, the bar's 8.
                width: Math.max(0, trailing.x - x - 24)
                textStyle: "ui"
                text: row.modelData.title
                elide: Text.ElideRight
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Row {
                    objectName: "expensiveBar"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 8
                    spacing: 1

                    Rectangle {
                        objectName: "barFirst"
                        width: row.modelData.firstWidth
                        height: 8
                        radius: 2
                        color: ActorPalette.claudeCodeChart
                    }
                    Rectangle {
                        objectName: "barFollowUp"
                        visible: row.modelData.followUpWidth > 0
                        width: row.modelData.followUpWidth
                        height: 8
                        radius: 2
                        color: ActorPalette.youChart
                    }
                }
                StyledText {
                    objectName: "expensiveTokens"
                    width: 46
                    textStyle: "small"
                    color: Tones.inkSecondary
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.tokens
                }
                StyledText {
                    objectName: "expensiveCost"
                    visible: list.figures.showsCost
                    width: 48
                    textStyle: "small"
                    color: Tones.inkTertiary
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.cost
                }
            }
        }
    }
}
