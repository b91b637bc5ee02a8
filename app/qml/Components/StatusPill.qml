import QtQuick
import Tarnwick

// A status text in an outlined capsule; with a hue, a breathing dot before
// the text and the outline in that hue.
Item {
    id: pill

    property string text
    // "#RRGGBB"/"RRGGBB", or undefined for none.
    property var hueHex: undefined
    readonly property bool hasHue: typeof hueHex === "string"
    readonly property color hue: hasHue ? Tones.hex(hueHex) : Tones.lineStrong

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        objectName: "outline"
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: pill.hue
    }
    Row {
        id: row
        x: 10
        y: 3
        spacing: 6

        BreathingDot {
            objectName: "dot"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.hasHue
            size: 6
            hue: pill.hue
        }
        StyledText {
            objectName: "text"
            textStyle: "ui"
            text: pill.text
            color: Tones.inkPrimary
        }
    }
}
