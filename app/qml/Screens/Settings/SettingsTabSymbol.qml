pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tarnwick

// The symbol over a settings tab's title, drawn as strokes in a `size` ×
// `size` box: "gearshape", "keyboard", "cpu", "number", "bell",
// "externaldrive", "info.circle". Other names draw nothing.
Item {
    id: glyph

    property string name
    property real size: 18
    property color color: Tones.inkPrimary
    readonly property real stroke: Math.max(1.2, size * 0.085)
    readonly property real s: size

    implicitWidth: size
    implicitHeight: size

    // A round outline (or a filled dot) centred at (cx, cy) in the box.
    component Ring: Rectangle {
        property real cx
        property real cy
        property real diameter
        property bool filled: false
        x: glyph.s * cx - width / 2
        y: glyph.s * cy - height / 2
        width: glyph.s * diameter
        height: width
        radius: width / 2
        color: filled ? glyph.color : "transparent"
        border.width: filled ? 0 : glyph.stroke
        border.color: glyph.color
    }
    // A filled bar from (bx, by), bw × bh, all in shares of the box.
    component Bar: Rectangle {
        property real bx
        property real by
        property real bw
        property real bh
        x: glyph.s * bx
        y: glyph.s * by
        width: Math.max(glyph.stroke, glyph.s * bw)
        height: Math.max(glyph.stroke, glyph.s * bh)
        radius: Math.min(width, height) / 2
        color: glyph.color
    }

    // A cog: eight teeth around a ring with a hub.
    Item {
        anchors.fill: parent
        visible: glyph.name === "gearshape"
        Repeater {
            model: 8
            Item {
                required property int index
                width: glyph.s
                height: glyph.s
                rotation: index * 45
                Rectangle {
                    x: (glyph.s - width) / 2
                    y: glyph.s * 0.03
                    width: glyph.s * 0.18
                    height: glyph.s * 0.2
                    radius: width * 0.25
                    color: glyph.color
                }
            }
        }
        Ring { cx: 0.5; cy: 0.5; diameter: 0.68 }
        Ring { cx: 0.5; cy: 0.5; diameter: 0.26 }
    }

    // A keyboard: its outline, two rows of keys and the space bar.
    Item {
        anchors.fill: parent
        visible: glyph.name === "keyboard"
        Rectangle {
            x: glyph.stroke / 2
            y: glyph.s * 0.2
            width: glyph.s - glyph.stroke
            height: glyph.s * 0.6
            radius: glyph.s * 0.1
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }
        Repeater {
            model: 8
            Bar {
                required property int index
                bx: 0.18 + (index % 4) * 0.18
                by: index < 4 ? 0.33 : 0.47
                bw: 0.1
                bh: 0.08
            }
        }
        Bar { bx: 0.27; by: 0.62; bw: 0.46; bh: 0.07 }
    }

    // A chip: a square body with a core and three pins on each side.
    Item {
        anchors.fill: parent
        visible: glyph.name === "cpu"
        Rectangle {
            x: glyph.s * 0.2
            y: glyph.s * 0.2
            width: glyph.s * 0.6
            height: width
            radius: glyph.s * 0.09
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }
        Rectangle {
            x: glyph.s * 0.37
            y: glyph.s * 0.37
            width: glyph.s * 0.26
            height: width
            radius: glyph.s * 0.04
            color: glyph.color
        }
        Repeater {
            model: 12
            Bar {
                required property int index
                readonly property int side: Math.floor(index / 3)
                readonly property real along: 0.33 + (index % 3) * 0.17 - 0.035
                bx: side === 0 ? along : side === 1 ? along : side === 2 ? 0.03 : 0.83
                by: side === 0 ? 0.03 : side === 1 ? 0.83 : along
                bw: side < 2 ? 0.07 : 0.14
                bh: side < 2 ? 0.14 : 0.07
            }
        }
    }

    // A number sign.
    Shape {
        anchors.fill: parent
        visible: glyph.name === "number"
        ShapePath {
            strokeColor: glyph.color
            strokeWidth: glyph.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: glyph.s * 0.42; startY: glyph.s * 0.1
            PathLine { x: glyph.s * 0.32; y: glyph.s * 0.9 }
            PathMove { x: glyph.s * 0.72; y: glyph.s * 0.1 }
            PathLine { x: glyph.s * 0.62; y: glyph.s * 0.9 }
            PathMove { x: glyph.s * 0.16; y: glyph.s * 0.36 }
            PathLine { x: glyph.s * 0.88; y: glyph.s * 0.36 }
            PathMove { x: glyph.s * 0.12; y: glyph.s * 0.64 }
            PathLine { x: glyph.s * 0.84; y: glyph.s * 0.64 }
        }
    }

    // A bell: the dome over its rim, and the clapper below.
    Item {
        anchors.fill: parent
        visible: glyph.name === "bell"
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: glyph.color
                strokeWidth: glyph.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: glyph.s * 0.12; startY: glyph.s * 0.76
                PathLine { x: glyph.s * 0.88; y: glyph.s * 0.76 }
                PathMove { x: glyph.s * 0.2; y: glyph.s * 0.76 }
                PathQuad { x: glyph.s * 0.26; y: glyph.s * 0.46; controlX: glyph.s * 0.26; controlY: glyph.s * 0.68 }
                PathArc { x: glyph.s * 0.74; y: glyph.s * 0.46; radiusX: glyph.s * 0.24; radiusY: glyph.s * 0.28 }
                PathQuad { x: glyph.s * 0.8; y: glyph.s * 0.76; controlX: glyph.s * 0.74; controlY: glyph.s * 0.68 }
                PathMove { x: glyph.s * 0.5; y: glyph.s * 0.07 }
                PathLine { x: glyph.s * 0.5; y: glyph.s * 0.17 }
            }
        }
        Ring { cx: 0.5; cy: 0.87; diameter: 0.16; filled: true }
    }

    // A drive: a low box with its light.
    Item {
        anchors.fill: parent
        visible: glyph.name === "externaldrive"
        Rectangle {
            x: glyph.stroke / 2
            y: glyph.s * 0.28
            width: glyph.s - glyph.stroke
            height: glyph.s * 0.44
            radius: glyph.s * 0.1
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }
        Ring { cx: 0.76; cy: 0.5; diameter: 0.11; filled: true }
        Bar { bx: 0.18; by: 0.465; bw: 0.32; bh: 0.07 }
    }

    // An "i" in a circle.
    Item {
        anchors.fill: parent
        visible: glyph.name === "info.circle"
        Ring { cx: 0.5; cy: 0.5; diameter: 0.92 }
        Ring { cx: 0.5; cy: 0.3; diameter: 0.12; filled: true }
        Bar { bx: 0.5 - glyph.stroke / glyph.s / 2; by: 0.42; bw: 0; bh: 0.34 }
    }
}
