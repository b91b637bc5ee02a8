import QtQuick
import Tarnwick

// Three stacked cards, outlined, the front one nearest: the welcome
// screen's emblem, drawn at `size` points high.
Item {
    id: symbol

    property real size: 34
    property color color: Tones.inkTertiary
    readonly property real stroke: Math.max(1.5, size / 18)

    implicitWidth: size * 1.1
    implicitHeight: size

    // Back card first, so each nearer card covers the one behind it.
    Card { index: 0; size: symbol.size; span: symbol.width; ink: symbol.color; stroke: symbol.stroke }
    Card { index: 1; size: symbol.size; span: symbol.width; ink: symbol.color; stroke: symbol.stroke }
    Card { index: 2; size: symbol.size; span: symbol.width; ink: symbol.color; stroke: symbol.stroke }

    // One outlined card; `index` 0 is the back one, `span` the emblem's width.
    component Card: Rectangle {
        required property int index
        required property real size
        required property real span
        required property color ink
        required property real stroke

        x: (span - width) / 2 + (2 - index) * size * 0.06
        y: index * size * 0.26
        width: size * 0.9 - (2 - index) * size * 0.12
        height: size * 0.42
        radius: size * 0.1
        color: Tones.bgBoard
        border.color: ink
        border.width: stroke
    }
}
