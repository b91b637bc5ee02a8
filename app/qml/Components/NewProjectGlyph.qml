import QtQuick
import QtQuick.Shapes
import Tarnwick

// A plus on a dashed, outlined tile: the place of a project yet to be made.
Item {
    id: glyph

    implicitWidth: 18
    implicitHeight: 18

    Shape {
        anchors.fill: parent

        // A rounded rectangle of radius 5 inset by half the line width.
        ShapePath {
            readonly property real r: 5
            readonly property real i: 0.5
            strokeColor: Tones.lineStrong
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [2, 2]
            fillColor: "transparent"
            startX: 5.5; startY: 0.5
            PathLine { x: glyph.width - 5.5; y: 0.5 }
            PathArc { x: glyph.width - 0.5; y: 5.5; radiusX: 5; radiusY: 5 }
            PathLine { x: glyph.width - 0.5; y: glyph.height - 5.5 }
            PathArc { x: glyph.width - 5.5; y: glyph.height - 0.5; radiusX: 5; radiusY: 5 }
            PathLine { x: 5.5; y: glyph.height - 0.5 }
            PathArc { x: 0.5; y: glyph.height - 5.5; radiusX: 5; radiusY: 5 }
            PathLine { x: 0.5; y: 5.5 }
            PathArc { x: 5.5; y: 0.5; radiusX: 5; radiusY: 5 }
        }
    }
    SymbolGlyph {
        anchors.centerIn: parent
        name: "plus"
        size: 9
        weight: 0.16
        color: Tones.inkSecondary
    }
}
