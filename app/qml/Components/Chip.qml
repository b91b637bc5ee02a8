import QtQuick
import Tarnwick

// A single text, padded, on a filled rounded rectangle: the shape shared by
// the severity, priority and path chips.
Rectangle {
    id: chip

    property string text
    property string textStyle: "chip"
    property color textColor: Tones.inkSecondary
    property real verticalPadding: 2
    property real horizontalPadding: 6

    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    implicitHeight: label.implicitHeight + 2 * verticalPadding
    radius: 5
    color: Tones.fillChip
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    StyledText {
        id: label
        objectName: "text"
        x: chip.horizontalPadding
        y: chip.verticalPadding
        textStyle: chip.textStyle
        text: chip.text
        color: chip.textColor
    }
}
