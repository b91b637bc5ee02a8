import QtQuick
import Tarnwick

// An outline that flashes around its parent each time `trigger` changes
// (never on first show): it starts on the outline at 38 % and grows to 108 %
// while fading out. Fill the decorated item with it; it takes no input.
Item {
    id: pulse

    property color hue: Tones.buttonPrimary
    property real cornerRadius: 0
    property int trigger: 0
    property real phase: 1
    readonly property real ringOpacity: ring.opacity
    // The first value (set while the item is created) is not a change.
    property bool shown: false

    enabled: false

    Rectangle {
        id: ring
        objectName: "ring"
        // The 2 px stroke is centred on the outline.
        anchors.fill: parent
        anchors.margins: -1
        radius: pulse.cornerRadius + 1
        color: "transparent"
        border.width: 2
        border.color: pulse.hue
        scale: Ambient.ringScale(pulse.phase)
        opacity: Ambient.ringOpacity(pulse.phase, Motion.reduceMotion)
        visible: opacity > 0
    }

    NumberAnimation {
        id: run
        target: pulse
        property: "phase"
        from: 0
        to: 1
        duration: Motion.ring.duration
        easing: Motion.ring.easing
    }

    Component.onCompleted: shown = true
    onTriggerChanged: {
        if (shown)
            play()
    }

    // Flashes once now (not under reduced motion).
    function play() {
        if (Motion.reduceMotion)
            return
        run.stop()
        pulse.phase = 0
        run.start()
    }
}
