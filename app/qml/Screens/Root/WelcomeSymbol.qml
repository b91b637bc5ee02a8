import Tarnwick
import QtQuick

// Three stacked layers seen from above at an angle, outlined: the welcome
// screen's emblem, drawn at `size` points high.
Item {
    id: symbol

    property real size: 34
    property color color: Palette.inkTertiary
    readonly property real stroke: Math.max(1.5, size / 18)

    implicitWidth: size * 1.1
    implicitHeight: size

    Repeater {
        model: 3

        Rectangle {
            required property int index

            // Back layers first, so the front one is drawn on top.
            readonly property int layer: 2 - index
            x: symbol.width * 0.5 - width / 2
            y: symbol.size * (0.06 + 0.22 * (2 - layer))
            width: symbol.size * 0.86
            height: symbol.size * 0.42
            radius: symbol.size * 0.08
            color: layer === 0 ? Palette.bgBoard : "transparent"
            border.color: symbol.color
            border.width: symbol.stroke
            transform: Scale {
                origin.x: symbol.size * 0.43
                origin.y: symbol.size * 0.21
                yScale: 0.72
            }
        }
    }
}
