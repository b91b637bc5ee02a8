pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// The project rows' remove question, made from its own file the first time
// a removal is asked for: the sidebar's first frame reads none of its types.
Dialog {
    id: removeDialog

    // The sidebar whose rows ask; it keeps which project is asked about.
    required property Sidebar sidebar

    objectName: "removeDialog"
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
        text: removeDialog.title
        wrapMode: Text.Wrap
    }
    title: qsTr("Remove ") + removeDialog.sidebar.removingName + qsTr(" from Tarnwick?")
    StyledText {
        width: removeDialog.availableWidth
        wrapMode: Text.Wrap
        textStyle: "ui"
        color: Tones.inkSecondary
        text: qsTr("Tarnwick stops tracking it. The project and its tasks move to the Trash, where you can restore them. The folder and its files on disk are not touched.")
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
                onClicked: removeDialog.reject()
            }
            DestructiveButton {
                objectName: "removeConfirm"
                title: qsTr("Remove")
                onClicked: removeDialog.accept()
            }
        }
    }
    function ask(id: string, name: string) {
        removeDialog.sidebar.removingId = id;
        removeDialog.sidebar.removingName = name;
        removeDialog.open();
    }

    onAccepted: removeDialog.sidebar.model.startRemoveProject(removeDialog.sidebar.removingId)
    onClosed: removeDialog.sidebar.removingId = ""
}
