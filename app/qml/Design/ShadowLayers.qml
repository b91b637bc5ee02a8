import Tarnwick
import QtQuick
import Tarnwick

// A drop shadow drawn as translucent rounded rectangles. Place it just before
// the shape it belongs to, with the same geometry (anchors.fill: shape).
Item {
    id: shadow

    property var token: Shadow.card
    // Corner radius of the shape that casts the shadow.
    property real radius: 0

    Repeater {
        model: shadow.token.layers

        Rectangle {
            required property var modelData

            x: shadow.token.x - modelData.spread
            y: shadow.token.y - modelData.spread
            width: shadow.width + 2 * modelData.spread
            height: shadow.height + 2 * modelData.spread
            radius: Math.max(0, shadow.radius + modelData.spread)
            color: Qt.rgba(shadow.token.color.r, shadow.token.color.g, shadow.token.color.b, 1)
            opacity: modelData.opacity
        }
    }
}
