import Tarnwick
import QtQuick
import Tarnwick

// The keyboard focus mark of a control: a 2-point ring in
// Palette.buttonPrimary (the colour of the selected card's ring), drawn a
// little outside the control so it never hides the control's own edge or
// fill; `inset` draws it just inside instead, for rows in clipped lists.
// Put it in the control with `shown` bound to the control's visualFocus, so
// it shows for focus that came by keyboard and not for a click.
Rectangle {
    property bool shown: false
    // The control's corner radius; the ring follows it.
    property real cornerRadius: 6
    property bool inset: false
    readonly property real gap: inset ? -1 : 3

    objectName: "focusRing"
    visible: shown
    z: 100
    anchors.fill: parent
    anchors.margins: -gap
    radius: Math.max(0, cornerRadius + gap)
    color: "transparent"
    border.width: 2
    border.color: Palette.buttonPrimary
}
