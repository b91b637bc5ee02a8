import Tarnwick
import QtQuick
import Tarnwick

// A drop shadow drawn as translucent rounded rectangles. Place it just before
// the shape it belongs to, with the same geometry (anchors.fill: shape).
Item {
    id: shadow

    property shadowToken token: Shadow.card
    // Corner radius of the shape that casts the shadow.
    property real radius: 0

    Repeater {
        // Each layer carries the token's offset and colour and the shape's
        // corner radius, so a rectangle reads only its own layer and the
        // shadow's size through its parent.
        model: Array.from(shadow.token.layers, layer => ({
            "spread": layer.spread,
            "opacity": layer.opacity,
            "x": shadow.token.x,
            "y": shadow.token.y,
            "color": shadow.token.color,
            "radius": shadow.radius
        }))

        Rectangle {
            required property var modelData

            x: modelData.x - modelData.spread
            y: modelData.y - modelData.spread
            width: (parent ? parent.width : 0) + 2 * modelData.spread
            height: (parent ? parent.height : 0) + 2 * modelData.spread
            radius: Math.max(0, modelData.radius + modelData.spread)
            color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 1)
            opacity: modelData.opacity
        }
    }
}
