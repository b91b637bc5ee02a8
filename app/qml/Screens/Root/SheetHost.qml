import Tarnwick
import QtQuick
import QtQuick.Controls
import Tarnwick

// A modal sheet over the window, open while `open` is true. Closing it any
// way (Escape, a click outside) reports `dismissed` so the owner writes the
// model's flag back. Its content is built only while it is open.
Popup {
    id: host

    property bool open: false
    property string slotName
    property Component content

    signal dismissed

    visible: open
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onClosed: {
        if (open)
            host.dismissed()
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.2)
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
            color: Palette.bgWindow
            border.color: Palette.lineStrong
            border.width: 1
        }
    }

    contentItem: Loader {
        objectName: host.slotName
        active: host.visible
        sourceComponent: host.content
    }
}
