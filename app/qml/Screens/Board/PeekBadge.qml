import QtQuick
import Tarnwick

// A small capsule of text inside a card's peek.
Rectangle {
    id: badge

    property string text

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Tones.fillChip

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        font: Type.small
        color: Tones.inkSecondary
    }
}
