import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// A menu entry that shows its key hint on the right, rendered from the
// entry's own binding (so the hint always matches the key).
MenuItem {
    id: item

    // Drawn as a divider line instead of an entry.
    property bool separator: false
    // A choice among several: a check mark shows while `marked` (the owner
    // binds it to the current choice, so a click never toggles it here).
    property bool choice: false
    property bool marked: false
    // Rendered from the entry's own binding unless the owner gives it.
    property string hint: action && action.shortcut !== undefined && action.shortcut !== ""
                          ? Ui.keyHint(action.shortcut) : ""

    objectName: "menuItem:" + Ui.menuLabel(text)
    Accessible.name: Ui.menuLabel(text)
    enabled: !separator
    // Desktop-sized rows (the Basic style's are 40 high).
    topPadding: separator ? 4 : 3
    bottomPadding: separator ? 4 : 3
    leftPadding: 10
    rightPadding: 10
    implicitWidth: Math.max(220, contentItem.implicitWidth + leftPadding + rightPadding)

    contentItem: Face {
        separator: item.separator
        choice: item.choice
        marked: item.marked
        active: item.enabled
        text: item.text
        hint: item.hint
    }

    indicator: Item {}

    // A small chevron for an entry that opens a submenu.
    arrow: Text {
        x: item.width - width - item.rightPadding
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        text: "›"
        font: Type.ui
        color: Tones.inkTertiary
    }

    background: Rectangle {
        implicitHeight: item.separator ? 9 : 28
        radius: 5
        color: item.highlighted ? Tones.fillChip : "transparent"
    }

    // The entry's face, a component of its own: the ids its texts need stay
    // out of the control's deferred content item.
    component Face: Item {
        id: face
        property bool separator
        property bool choice
        property bool marked
        property bool active
        property string text
        property string hint

        Rectangle {
            visible: face.separator
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: Tones.lineSubtle
        }

        implicitWidth: label.implicitWidth + (face.hint !== "" ? hintLabel.implicitWidth + 32 : 0)
                       + (face.choice ? 20 : 0)
        implicitHeight: face.separator ? 1 : Math.max(label.implicitHeight, 22)

        Text {
            id: label
            visible: !face.separator
            anchors.left: parent.left
            anchors.leftMargin: face.choice ? 20 : 0
            anchors.verticalCenter: parent.verticalCenter
            // A text made from stored text comes with "&" doubled (Ui.menuText).
            text: Ui.menuLabel(face.text)
            textFormat: Text.PlainText
            font: Type.ui
            color: face.active ? Tones.inkPrimary : Tones.inkTertiary
        }

        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: face.choice && face.marked
            text: "✓"
            font: Type.ui
            color: Tones.inkPrimary
        }

        Text {
            id: hintLabel
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: face.hint
            textFormat: Text.PlainText
            font: Type.ui
            color: Tones.inkTertiary
        }
    }
}
