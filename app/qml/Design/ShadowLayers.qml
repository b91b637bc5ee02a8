import QtQuick
import Tarnwick

// A drop shadow: the token's colour, blur and offset under a rounded shape,
// soft and rounded (SoftShadow: one blurred picture per look, cached, drawn
// as nine slices). Place it just before the shape it belongs to, with the
// same geometry (anchors.fill: shape).
Item {
    id: shadow

    property shadowToken token: Shadow.card
    // Corner radius of the shape that casts the shadow.
    property real radius: 0

    SoftShadow {
        objectName: "softShadow"
        x: shadow.token.x - reach
        y: shadow.token.y - reach
        width: shadow.width + 2 * reach
        height: shadow.height + 2 * reach
        color: shadow.token.color
        blur: shadow.token.radius
        cornerRadius: shadow.radius
    }
}
