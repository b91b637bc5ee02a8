pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// The project rows' rename dialog, made from its own file the first time
// a rename is asked for: the sidebar's first frame reads none of its types.
Dialog {
    id: renameDialog

    // The sidebar whose rows ask; it keeps which project is asked about.
    required property Sidebar sidebar

    objectName: "renameDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    font: Type.ui
    padding: 20
    topPadding: 8
    palette.text: Tones.inkPrimary
    palette.base: Tones.bgWindow
    palette.mid: Tones.lineStrong
    palette.dark: Tones.lineStrong
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.15)
    }
    background: Item {
        ShadowLayers {
            anchors.fill: parent
            radius: 12
            token: Shadow.sheet
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Tones.bgWindow
            border.width: 1
            border.color: Tones.lineStrong
        }
    }
    header: StyledText {
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        textStyle: "cardTitle"
        text: renameDialog.title
        wrapMode: Text.Wrap
    }
    title: qsTr("Rename project")
    TextField {
        id: renameField
        objectName: "renameField"
        width: renameDialog.availableWidth
        placeholderText: qsTr("Name")
        // Return renames, as the Rename button does; the dialog closes
        // once the name is taken.
        onAccepted: renameDialog.sidebar.model.startRenameProject(renameDialog.sidebar.renamingId, renameField.text)
    }
    footer: Item {
        implicitHeight: 60
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 8
            SecondaryButton {
                title: qsTr("Cancel")
                onClicked: renameDialog.reject()
            }
            PrimaryButton {
                objectName: "renameConfirm"
                title: qsTr("Rename")
                onClicked: renameDialog.sidebar.model.startRenameProject(renameDialog.sidebar.renamingId, renameField.text)
            }
        }
    }
    function ask(id: string, name: string) {
        renameField.text = name;
        // A long name opens at its start, where it is told apart.
        renameField.cursorPosition = 0;
        renameDialog.sidebar.renamingId = id;
        renameDialog.open();
    }

    onOpened: renameField.forceActiveFocus()
    onClosed: renameDialog.sidebar.renamingId = ""

    // A refused name keeps the dialog open with what was typed; the
    // banner tells why.
    Connections {
        target: renameDialog.sidebar ? renameDialog.sidebar.model : null
        function onProjectRenameResult(projectId, message) {
            if (projectId === renameDialog.sidebar.renamingId && message === "")
                renameDialog.close();
        }
    }
}
