import Tarnwick
import QtQuick
import Tarnwick

// Three stacked cards, outlined, the front one nearest: the welcome
// screen's emblem, drawn at `size` points high.
Item {
    id: symbol

    property real size: 34
    property color color: Palette.inkTertiary
    readonly property real stroke: Math.max(1.5, size / 18)

    implicitWidth: size * 1.1
    implicitHeight: size

    // Back card first, so each nearer card covers the one behind it.
    Repeater {
        model: 3

        Rectangle {
            required property int index

            x: (symbol.width - width) / 2 + (2 - index) * symbol.size * 0.06
            y: index * symbol.size * 0.26
            width: symbol.size * 0.9 - (2 - index) * symbol.size * 0.12
            height: symbol.size * 0.42
            radius: symbol.size * 0.1
            color: Palette.bgBoard
            border.color: symbol.color
            border.width: symbol.stroke
        }
    }
}
