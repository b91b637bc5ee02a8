import QtQuick
import QtQuick.Templates as T
import Tarnwick

// The dark, filled call to action. `shortcut` is a key binding ("Ctrl+N" or a
// StandardKey); its hint is rendered through Ui.keyHint so it always matches.
T.AbstractButton {
    id: button

    property string title
    property var shortcut: undefined
    // Minimum width of the content (the button adds 12 on each side).
    property real minWidth: 0
    // A symbol drawn before the title (see SymbolGlyph), or empty.
    property string systemImage: ""
    readonly property string hint: shortcut === undefined || shortcut === null ? "" : Ui.keyHint(shortcut)

    text: title
    padding: 0
    implicitHeight: 30
    implicitWidth: Math.max(minWidth, (contentItem ? contentItem.implicitWidth : 0)) + 24
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: button.visualFocus
    }
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: 8
        color: Tones.buttonPrimary
    }

    contentItem: Item {
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        Row {
            anchors.centerIn: parent
            spacing: 8

            SymbolGlyph {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.systemImage !== ""
                name: button.systemImage
                size: 11
                color: Tones.buttonPrimaryInk
            }
            StyledText {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "uiMedium"
                text: button.title
                color: Tones.buttonPrimaryInk
            }
            StyledText {
                objectName: "hint"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.hint !== ""
                textStyle: "small"
                text: button.hint
                color: Tones.buttonPrimaryInk
                opacity: 0.6
            }
        }
    }
}
