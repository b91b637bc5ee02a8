import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// A small modal question or notice over the window: a title that is always
// shown, an optional message, and its buttons at the trailing end: "Cancel"
// (when `cancelText` is set) before the action. The action emits `confirmed`;
// every way of closing it (the buttons, Escape, a click outside) ends in
// `closed`.
Popup {
    id: dialog

    property string title
    property string message
    property string actionText: "OK"
    // The action deletes or removes something: drawn as a destructive button.
    property bool destructive: false
    // "" for a notice with the action alone.
    property string cancelText: ""

    signal confirmed

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 20
    // Wider for buttons that would not fit ("Remove <a long name>"), up to
    // the window's width.
    width: Math.min(Math.max(340, contentItem.implicitWidth + leftPadding + rightPadding),
                    parent ? parent.width - 48 : 340)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.15)
    }

    PopupFocusBack {
        popup: dialog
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

    contentItem: ConfirmDialogBody {
        // Tests and accessibility find the open dialog by its name.
        objectName: dialog.objectName
        title: dialog.title
        message: dialog.message
        actionText: dialog.actionText
        destructive: dialog.destructive
        cancelText: dialog.cancelText
        onCancelled: dialog.close()
        onAccepted: dialog.accept()
    }

    function accept() {
        dialog.close();
        dialog.confirmed();
    }
}
