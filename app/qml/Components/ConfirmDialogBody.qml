import QtQuick
import Tarnwick

// What a ConfirmDialog shows: its title, an optional message and the buttons
// at the trailing end. Its implicit width is the buttons' row, which the
// dialog widens to when they would not fit.
Item {
    id: body

    property string title
    property string message
    property string actionText
    property bool destructive: false
    property string cancelText: ""

    signal cancelled
    signal accepted

    implicitWidth: buttons.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 8

        StyledText {
            objectName: "dialogTitle"
            width: parent.width
            textStyle: "cardTitle"
            text: body.title
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "dialogMessage"
            visible: body.message !== ""
            width: parent.width
            textStyle: "ui"
            text: body.message
            color: Tones.inkSecondary
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 8
        }
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 8

            SecondaryButton {
                objectName: "dialogCancel"
                visible: body.cancelText !== ""
                title: body.cancelText
                onClicked: body.cancelled()
            }
            // One action button shows: destructive or primary. Only the shown
            // one carries the name tests and accessibility look for.
            DestructiveButton {
                objectName: body.destructive ? "dialogAction" : ""
                visible: body.destructive
                title: body.actionText
                onClicked: body.accepted()
            }
            PrimaryButton {
                objectName: body.destructive ? "" : "dialogAction"
                visible: !body.destructive
                title: body.actionText
                onClicked: body.accepted()
            }
        }
    }
}
