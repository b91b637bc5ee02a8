import Tarnwick
import QtQuick

// "<actor> is working on this" after a breathing dot in the actor's hue.
Row {
    id: indicator

    property string actorName
    property color hue: ActorPalette.you

    spacing: 6

    BreathingDot {
        anchors.verticalCenter: parent.verticalCenter
        size: 6
        hue: indicator.hue
    }
    StyledText {
        objectName: "text"
        textStyle: "small"
        text: indicator.actorName + " is working on this"
        color: Palette.inkSecondary
    }
}
