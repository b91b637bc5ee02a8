import QtQuick
import Tarnwick

// A project's letter on a small tile: filled when selected, outlined when not.
Rectangle {
    id: glyph

    property string letter
    property bool isSelected: false

    implicitWidth: 18
    implicitHeight: 18
    radius: 5
    color: isSelected ? Tones.buttonPrimary : "transparent"
    border.width: isSelected ? 0 : 1
    border.color: Tones.lineStrong

    StyledText {
        objectName: "letter"
        anchors.centerIn: parent
        textStyle: "projectGlyph"
        text: glyph.letter.toUpperCase()
        color: glyph.isSelected ? Tones.buttonPrimaryInk : Tones.inkSecondary
    }
}
