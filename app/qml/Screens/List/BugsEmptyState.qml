import QtQuick
import Tarnwick

// The bugs tab without a single bug: a ladybug, the message, and the button
// that opens the new-bug sheet.
Rectangle {
    id: empty

    signal newBug

    color: Tones.bgWindow

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 56, 420)
        spacing: 16

        Ladybug {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 30
            color: Tones.inkTertiary
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                objectName: "bugsEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No open bugs"
                font: Type.sheetTitle
                color: Tones.inkPrimary
            }
            Text {
                objectName: "bugsEmptyHint"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: TaskScreens.bugsHint()
                font: Type.body
                color: Tones.inkSecondary
            }
        }
        PrimaryButton {
            objectName: "newBugButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: "New bug"
            shortcut: TaskScreens.newBugKey()
            onClicked: empty.newBug()
        }
    }
}
