pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tarnwick

// The few symbols the interface draws, as strokes in a `size` × `size` box:
// "plus" and "arrow.triangle.branch" (a branch); for the window toolbar
// "checkmark", "chevron.left", "ellipsis", "sidebar.trailing", "doc.on.doc"
// (two sheets, the copy symbol),
// "line.3.horizontal.decrease" and, filled, "line.3.horizontal.decrease.circle.fill".
// Other names draw nothing.
Item {
    id: glyph

    property string name
    property real size: 12
    property color color: Tones.inkPrimary
    // Stroke width as a share of the size (semibold-looking by default).
    property real weight: 0.13
    readonly property real stroke: Math.max(1, size * weight)

    implicitWidth: size
    implicitHeight: size

    // Only the named symbol's path shape is made (a repeater of none or one).
    Repeater {
        model: glyph.name === "plus" ? 1 : 0
        Shape {
            anchors.fill: parent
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

    Repeater {
        model: glyph.name === "arrow.triangle.branch" ? 1 : 0
        Shape {
            anchors.fill: parent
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
    Shape {
        anchors.fill: parent
        visible: glyph.name === "checkmark"

        ShapePath {
            strokeColor: glyph.color
            strokeWidth: glyph.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: glyph.size * 0.12; startY: glyph.size * 0.55
            PathLine { x: glyph.size * 0.4; y: glyph.size * 0.82 }
            PathLine { x: glyph.size * 0.9; y: glyph.size * 0.2 }
        }
    }

    Shape {
        anchors.fill: parent
        visible: glyph.name === "chevron.left"

        ShapePath {
            strokeColor: glyph.color
            strokeWidth: glyph.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: glyph.size * 0.66; startY: glyph.size * 0.1
            PathLine { x: glyph.size * 0.3; y: glyph.size * 0.5 }
            PathLine { x: glyph.size * 0.66; y: glyph.size * 0.9 }
        }
    }

    // Two sheets: the back one shows only its top and left edges, behind the
    // outlined front one.
    Item {
        anchors.fill: parent
        visible: glyph.name === "doc.on.doc"

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: glyph.color
                strokeWidth: glyph.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: glyph.size * 0.1; startY: glyph.size * 0.62
                PathLine { x: glyph.size * 0.1; y: glyph.size * 0.2 }
                PathArc { x: glyph.size * 0.22; y: glyph.size * 0.08; radiusX: glyph.size * 0.12; radiusY: glyph.size * 0.12 }
                PathLine { x: glyph.size * 0.62; y: glyph.size * 0.08 }
            }
        }
        Rectangle {
            x: glyph.size * 0.3
            y: glyph.size * 0.28
            width: glyph.size * 0.62
            height: glyph.size * 0.68
            radius: glyph.size * 0.12
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }
    }

    // Three dots across the middle.
    Repeater {
        model: glyph.name === "ellipsis" ? 3 : 0
        Rectangle {
            required property int index
            width: Math.max(2, glyph.size * 0.2)
            height: width
            radius: width / 2
            x: glyph.size * (0.14 + 0.36 * index) - width / 2
            y: (glyph.size - height) / 2
            color: glyph.color
        }
    }

    // A window outline with a panel along its right edge.
    Item {
        anchors.fill: parent
        visible: glyph.name === "sidebar.trailing"

        Rectangle {
            x: 0
            y: glyph.size * 0.12
            width: glyph.size
            height: glyph.size * 0.76
            radius: glyph.size * 0.14
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }
        Rectangle {
            x: glyph.size * 0.62
            y: glyph.size * 0.12
            width: glyph.stroke
            height: glyph.size * 0.76
            color: glyph.color
        }
    }

    // Three lines, each shorter than the one above; in a filled circle for
    // the ".circle.fill" form.
    Item {
        id: decrease
        readonly property bool filled: glyph.name === "line.3.horizontal.decrease.circle.fill"
        anchors.fill: parent
        visible: filled || glyph.name === "line.3.horizontal.decrease"

        Rectangle {
            anchors.fill: parent
            visible: decrease.filled
            radius: width / 2
            color: glyph.color
        }
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property real inset: decrease.filled ? glyph.size * 0.22 : 0
                readonly property real span: glyph.size - 2 * inset
                width: span * (1 - 0.3 * index)
                height: Math.max(1, glyph.stroke * (decrease.filled ? 0.9 : 1))
                radius: height / 2
                x: (glyph.size - width) / 2
                y: (decrease.filled ? glyph.size * 0.32 : glyph.size * 0.2) + index * (decrease.filled ? glyph.size * 0.18 : glyph.size * 0.3) - height / 2
                color: decrease.filled ? Tones.bgWindow : glyph.color
            }
        }
    }
}
