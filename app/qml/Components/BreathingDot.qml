import QtQuick
import Tarnwick

// A small dot that slowly fades to 30 % and back while the window is visible
// and motion is allowed; otherwise it rests at full opacity. A RoundedBox:
// every working card on a board shows one. It steps on the shared ambient
// clock, which ticks only while something breathes or sweeps.
RoundedBox {
    id: dot

    property color hue: Tones.inkSecondary
    property real size: 8
    readonly property bool animating: breathing.running

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: size / 2
    color: hue

    opacity: 1 - (1 - Ambient.dotDim) * breathing.progress

    AmbientCycle {
        id: breathing
        motion: AmbientCycle.Breathe
        // A dot that is not on screen (a hidden pill, a row scrolled out of
        // its list's view) asks for no frames.
        running: Ambient.running && dot.visible
    }
}
