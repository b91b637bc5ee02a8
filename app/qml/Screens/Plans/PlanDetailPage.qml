import QtQuick
import QtQuick.Controls.Basic as Controls
import Tarnwick

// One plan or milestone: its progress, its body, every task in it and the
// tasks that cost the most tokens. Read-only. `detail` is the open plan
// (PlanDetailMap); the body arrives as escaped styled text.
Rectangle {
    id: page

    required property AppModel model
    required property planDetail detail

    color: Tones.bgWindow

    component KeyedRow: Row {
        id: keyed
        property string key
        property string title
        property string trailing
        property bool struck: false
        height: 44
        spacing: 12

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            text: keyed.key
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Type.mono
            color: Tones.inkTertiary
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: keyed.width - 64 - trailingText.implicitWidth - 24
            height: titleText.implicitHeight
            Text {
                id: titleText
                objectName: "planTaskTitle"
                width: parent.width
                text: keyed.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Type.cardTitle
                color: keyed.struck ? Tones.inkSecondary : Tones.inkPrimary
            }
            Rectangle {
                objectName: "planTaskStrike"
                visible: keyed.struck
                y: Math.round(titleText.height / 2)
                width: Math.min(titleText.paintedWidth, titleText.width)
                height: 1
                color: Tones.lineStrong
            }
        }
        Text {
            id: trailingText
            anchors.verticalCenter: parent.verticalCenter
            text: keyed.trailing
            textFormat: Text.PlainText
            font: Type.small
            color: Tones.inkTertiary
        }
    }

    Controls.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        // The page's 28 of padding below its content as above it.
        contentHeight: content.y + content.implicitHeight + 28
        Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff

        Column {
            id: content
            x: 28
            y: 28
            width: Math.min(720, scroll.availableWidth) - 56
            spacing: 20

            Text {
                objectName: "planTitle"
                width: content.width
                text: page.detail.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Type.detailTitle
                color: Tones.inkPrimary
            }

            Column {
                width: content.width
                spacing: 8
                Text {
                    objectName: "planProgress"
                    textFormat: Text.PlainText
                    text: page.detail.progressText
                    font: Type.ui
                    color: Tones.inkTertiary
                }
                ProgressBar {
                    objectName: "planBar"
                    width: parent.width
                    fraction: page.detail.fraction
                    tint: ActorPalette.claudeCode
                }
                Row {
                    visible: page.detail.usage !== null && page.detail.usage !== undefined
                    spacing: 8
                    Text {
                        text: "Tokens"
                        font: Type.ui
                        color: Tones.inkTertiary
                    }
                    Text {
                        objectName: "planUsage"
                        textFormat: Text.PlainText
                        text: parent.visible ? page.detail.usage.summary : ""
                        font: Type.ui
                        color: Tones.inkPrimary
                    }
                }
            }

            LongText {
                objectName: "planBody"
                width: Math.min(520, content.width)
                text: page.detail.bodyMarkdown
                styled: true
                font: Type.body
                color: Tones.inkSecondary
                linkColor: Tones.inkPrimary
                onLinkActivated: link => page.model.openLink(link)
            }

            Column {
                objectName: "planTasks"
                width: content.width
                spacing: 8
                Text {
                    text: "Tasks"
                    font: Type.section
                    color: Tones.inkPrimary
                }
                Repeater {
                    model: page.detail.tasks
                    delegate: KeyedRow {
                        required property planTask modelData
                        objectName: "planTask_" + modelData.key
                        width: parent ? parent.width : 0
                        key: modelData.key
                        title: modelData.title
                        trailing: modelData.statusTitle
                        struck: modelData.isDone
                    }
                }
            }

            Column {
                objectName: "planExpensive"
                visible: page.detail.mostExpensive.length > 0
                width: content.width
                spacing: 8
                Text {
                    text: "Most expensive"
                    font: Type.section
                    color: Tones.inkPrimary
                }
                Repeater {
                    model: page.detail.mostExpensive
                    delegate: KeyedRow {
                        required property planExpensiveTask modelData
                        width: parent ? parent.width : 0
                        key: modelData.key
                        title: modelData.title
                        trailing: modelData.summary
                    }
                }
            }

            Item {
                width: 1
                height: 8
            }
        }
    }
}
