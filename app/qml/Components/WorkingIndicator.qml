import QtQuick
import Tarnwick

// "<actor> is working on this" (the card's workingText) after a breathing dot
// in the actor's hue.
Row {
    id: indicator

    property string text
    property color hue: ActorPalette.you
    // The width the row may take (its text wraps there); unlimited when
    // negative.
    property real availableWidth: -1

    spacing: 6

    BreathingDot {
        // Beside the first line.
        y: (label.lineHeight - height) / 2
        size: 6
        hue: indicator.hue
    }
    StyledText {
        id: label
        objectName: "text"
        width: indicator.availableWidth >= 0 ? Math.min(implicitWidth, Math.max(0, indicator.availableWidth - 12)) : implicitWidth
        wrapMode: Text.Wrap
        textStyle: "small"
        text: indicator.text
        color: Tones.inkSecondary
    }
}
