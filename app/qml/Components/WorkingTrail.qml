import QtQuick
import Tarnwick

// A soft band of colour sweeping along the bottom edge of its parent while an
// agent works: every 2.2 s from before the leading edge to past the trailing
// one. With the window hidden or reduce motion on it rests, centred or at the
// capture phase. Anchor it to the parent's bottom edge; the parent clips it.
Item {
    id: trail

    property color hue: Tones.buttonPrimary
    property bool active: false
    readonly property real phase: sweep.progress
    readonly property bool animating: active && Ambient.running
    readonly property real bandX: band.x

    implicitHeight: 2
    height: 2
    visible: active
    enabled: false

    Rectangle {
        id: band
        objectName: "band"
        width: Ambient.trailBandWidth(trail.width)
        height: 2
        x: Ambient.trailOffset(trail.width, trail.phase, trail.animating, Ambient.captureTrailPhase)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(trail.hue.r, trail.hue.g, trail.hue.b, 0) }
            GradientStop { position: 0.5; color: trail.hue }
            GradientStop { position: 1; color: Qt.rgba(trail.hue.r, trail.hue.g, trail.hue.b, 0) }
        }
    }

    AmbientCycle {
        id: sweep
        motion: AmbientCycle.Trail
        running: trail.animating
    }
}
