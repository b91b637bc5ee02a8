import QtQuick
import Tarnwick

// The keyboard focus mark of a control: a 2-point ring in
// Tones.buttonPrimary (the colour of the selected card's ring), drawn a
// little outside the control so it never hides the control's own edge or
// fill; `inset` draws it just inside instead, for rows in clipped lists.
// Put it in the control with `shown` bound to the control's visualFocus, so
// it shows for focus that came by keyboard and not for a click. A control
// that takes the focus inside a scrolled view is scrolled into sight, so the
// control the keys act on is never one the person cannot see.
Rectangle {
    id: ring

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
    border.color: Tones.buttonPrimary

    onVisibleChanged: {
        if (ring.visible)
            ring.scrollIntoSight();
    }

    function scrollIntoSight() {
        for (let at = ring.parent; at !== null; at = at.parent) {
            const view = at as Flickable;
            if (view === null || !view.interactive)
                continue;
            const box = ring.mapToItem(view.contentItem, 0, 0, ring.width, ring.height);
            if (box.y < view.contentY)
                view.contentY = Math.max(0, box.y - 8);
            else if (box.y + box.height > view.contentY + view.height)
                view.contentY = Math.min(Math.max(0, view.contentHeight - view.height),
                                         box.y + box.height - view.height + 8);
            return;
        }
    }
}
