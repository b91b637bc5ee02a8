pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// A small ladybug drawn from plain shapes: a round body split down the
// middle, a head, and spots.
Item {
    id: bug

    property real size: 30
    property color color: Tones.inkTertiary

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        // head
        x: bug.size * 0.32
        y: 0
        width: bug.size * 0.36
        height: bug.size * 0.3
        radius: height / 2
        color: bug.color
    }
    Rectangle {
        // body outline
        x: bug.size * 0.08
        y: bug.size * 0.16
        width: bug.size * 0.84
        height: bug.size * 0.84
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1.5, bug.size * 0.07)
        border.color: bug.color
    }
    Rectangle {
        // wing seam
        x: bug.size / 2 - width / 2
        y: bug.size * 0.2
        width: Math.max(1.5, bug.size * 0.07)
        height: bug.size * 0.76
        color: bug.color
    }
    Repeater {
        model: [[0.28, 0.42], [0.62, 0.42], [0.3, 0.68], [0.6, 0.68]]
        delegate: Rectangle {
            required property var modelData
            x: bug.size * modelData[0]
            y: bug.size * modelData[1]
            width: bug.size * 0.12
            height: width
            radius: width / 2
            color: bug.color
        }
    }
}
