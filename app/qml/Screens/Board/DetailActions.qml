import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The open task's toolbar actions: more actions (archive, delete), mark done
// or reopen, and copy as prompt. Each only reports the choice.
Row {
    id: actions

    required property bool isDone
    required property bool copied

    signal markDone()
    signal reopen()
    signal archive()
    signal remove()
    signal copy()

    objectName: "detailActions"
    spacing: 12
    rightPadding: 12

    AbstractButton {
        id: more
        objectName: "moreActionsButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 32
        implicitHeight: 30
        focusPolicy: Qt.TabFocus
        FocusRing {
            shown: more.visualFocus
        }
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTr("More actions")
        onClicked: moreMenu.popup(more, 0, more.height + 4)
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Tones.lineStrong
        }
        contentItem: Item {
            SymbolGlyph {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 12
                color: Tones.inkSecondary
            }
        }

        BoardMenu {
            id: moreMenu
            objectName: "moreActionsMenu"
            BoardMenuItem {
                objectName: "archiveItem"
                text: qsTr("Archive")
                onTriggered: actions.archive()
            }
            BoardMenuItem {
                objectName: "deleteItem"
                text: qsTr("Delete")
                destructive: true
                onTriggered: actions.remove()
            }
        }
    }

    SecondaryButton {
        objectName: "statusButton"
        anchors.verticalCenter: parent.verticalCenter
        title: actions.isDone ? qsTr("Reopen") : qsTr("Mark done")
        onClicked: actions.isDone ? actions.reopen() : actions.markDone()
    }

    PrimaryButton {
        objectName: "copyPromptButton"
        anchors.verticalCenter: parent.verticalCenter
        minWidth: 132 - 24
        title: actions.copied ? qsTr("Copied") : qsTr("Copy as prompt")
        systemImage: actions.copied ? "checkmark" : ""
        onClicked: actions.copy()
    }
}
