import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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
    anchors.centerIn: T.Overlay.overlay
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onClosed: {
        if (open)
            host.dismissed()
    }

    PopupFocusBack {
        popup: host
    }

    T.Overlay.modal: Rectangle {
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
            color: Tones.bgWindow
            border.color: Tones.lineStrong
            border.width: 1
        }
    }

    // The content as built: the owner's component may be bound to the owner's
    // file, which a Loader refuses on this Qt, while creating it here with the
    // slot as its parent is allowed. The slot is a focus scope sized like a
    // Loader's: the content fills the size the sheet gives the slot, the slot
    // takes the content's implicit size. Closing destroys the content, so each
    // opening starts fresh.
    property Item contentObject: null

    function buildContent() {
        const slot = host.contentItem;
        if (host.contentObject !== null || host.content === null || slot === null)
            return;
        host.contentObject = host.content.createObject(slot, {
            "width": Qt.binding(() => slot.width),
            "height": Qt.binding(() => slot.height)
        }) as Item;
    }

    function clearContent() {
        const old = host.contentObject;
        if (old === null)
            return;
        host.contentObject = null;
        old.visible = false;
        old.parent = null;
        old.destroy();
    }

    onVisibleChanged: {
        if (host.visible)
            host.buildContent();
        else
            host.clearContent();
    }
    Component.onCompleted: {
        if (host.visible)
            host.buildContent();
    }

    contentItem: FocusScope {
        objectName: host.slotName
        // Read like a Loader's: the content exists while this is true.
        readonly property bool active: host.visible
        implicitWidth: host.contentObject ? host.contentObject.implicitWidth : 0
        implicitHeight: host.contentObject ? host.contentObject.implicitHeight : 0
    }
}
