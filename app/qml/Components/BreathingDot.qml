import Tarnwick
import QtQuick

// A small dot that slowly fades to 30 % and back while the window is visible
// and motion is allowed; otherwise it rests at full opacity. A RoundedBox:
// every working card on a board shows one.
RoundedBox {
    id: dot

    property color hue: Palette.inkSecondary
    property real size: 8
    readonly property bool animating: breathing.running

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: size / 2
    color: hue

    SequentialAnimation {
        id: breathing
        running: Ambient.running
        loops: Animation.Infinite

        NumberAnimation {
            target: dot; property: "opacity"; from: 1; to: Ambient.dotDim
            duration: Motion.breathe.duration; easing: Motion.breathe.easing
        }
        NumberAnimation {
            target: dot; property: "opacity"; from: Ambient.dotDim; to: 1
            duration: Motion.breathe.duration; easing: Motion.breathe.easing
        }
        onRunningChanged: if (!running) dot.opacity = 1
    }
}
