import Tarnwick
import QtQuick
import QtQuick.Shapes

// The few symbols the interface draws, as strokes in a `size` × `size` box:
// "plus" and "arrow.triangle.branch" (a branch). Other names draw nothing.
Item {
    id: glyph

    property string name
    property real size: 12
    property color color: Palette.inkPrimary
    // Stroke width as a share of the size (semibold-looking by default).
    property real weight: 0.13
    readonly property real stroke: Math.max(1, size * weight)

    implicitWidth: size
    implicitHeight: size

    // Only the named symbol's shape is made.
    Loader {
        anchors.fill: parent
        active: glyph.name === "plus"
        sourceComponent: Shape {
            ShapePath {
                strokeColor: glyph.color
                strokeWidth: glyph.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                startX: glyph.size / 2; startY: glyph.size * 0.1
                PathLine { x: glyph.size / 2; y: glyph.size * 0.9 }
                PathMove { x: glyph.size * 0.1; y: glyph.size / 2 }
                PathLine { x: glyph.size * 0.9; y: glyph.size / 2 }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: glyph.name === "arrow.triangle.branch"
        sourceComponent: Shape {
            // The trunk with its arrow head, and a branch bending off to the right.
            ShapePath {
                strokeColor: glyph.color
                strokeWidth: glyph.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: glyph.size * 0.3; startY: glyph.size * 0.95
                PathLine { x: glyph.size * 0.3; y: glyph.size * 0.08 }
                PathMove { x: glyph.size * 0.1; y: glyph.size * 0.28 }
                PathLine { x: glyph.size * 0.3; y: glyph.size * 0.08 }
                PathLine { x: glyph.size * 0.5; y: glyph.size * 0.28 }
                PathMove { x: glyph.size * 0.3; y: glyph.size * 0.72 }
                PathQuad { x: glyph.size * 0.78; y: glyph.size * 0.3; controlX: glyph.size * 0.78; controlY: glyph.size * 0.62 }
                PathLine { x: glyph.size * 0.78; y: glyph.size * 0.1 }
                PathMove { x: glyph.size * 0.6; y: glyph.size * 0.28 }
                PathLine { x: glyph.size * 0.78; y: glyph.size * 0.1 }
                PathLine { x: glyph.size * 0.96; y: glyph.size * 0.28 }
            }
        }
    }
}
