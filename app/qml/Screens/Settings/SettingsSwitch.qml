import QtQuick
import QtQuick.Templates as T
import Tarnwick

// The settings' on/off switch, tinted with the switch colour when on. Its
// owner reacts to `toggledByPerson` or to checkedChanged once built.
T.Switch {
    id: control

    implicitWidth: 38
    implicitHeight: 22
    padding: 0
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: control.visualFocus
    }
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked

    indicator: Rectangle {
        implicitWidth: 38
        implicitHeight: 22
        radius: height / 2
        color: control.checked ? Tones.switchOn : Tones.fillChip
        border.width: control.checked ? 0 : 1
        border.color: Tones.lineStrong
        opacity: control.enabled ? 1 : 0.45

        Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 0 : 120 } }

        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "#FFFFFF"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x { NumberAnimation { duration: Motion.reduceMotion ? 0 : 120 } }
        }
    }
    contentItem: Item {}
}
