import QtQuick
import QtQuick.Templates as T
import Tarnwick

// An outlined button whose action cannot be taken back (deleting for good,
// moving a project to the trash): SecondaryButton's frame, the title in the
// bug colour.
T.AbstractButton {
    id: button

    property string title

    text: title
    padding: 0
    implicitHeight: 30
    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + 24
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: button.visualFocus
    }
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: 8
        color: button.pressed ? Tones.fillChip : Tones.bgWindow
        border.width: 1
        border.color: Tones.lineStrong
    }

    contentItem: Item {
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        StyledText {
            objectName: "title"
            anchors.centerIn: parent
            textStyle: "ui"
            text: button.title
            color: Tones.bugText
        }
    }
}
