import QtQuick
import Tarnwick

// The activity feed: one ActivityRow per row, threaded on a vertical line
// behind the dots. `rows` is either a list of maps (ComponentVariants::activities)
// or the model's keyed activity rows; fed the keyed model, a new activity adds
// one row and the rows already drawn are kept.
//
// Agents at full speed replace the whole feed several times a second: only
// the rows in view (`viewTop`, `viewHeight`, in the feed's own coordinates,
// given by whatever scrolls it) are made and laid out, so a refresh costs
// the rows shown, not the rows read. Without a view every row is made.
Item {
    id: root

    property var rows: []
    property real viewTop: 0
    property real viewHeight: -1

    implicitWidth: 320
    implicitHeight: feed.contentHeight

    Rectangle {
        objectName: "activitySpineLine"
        visible: feed.count > 0
        x: 4
        y: 12
        width: 1
        height: Math.max(0, feed.contentHeight - 24)
        color: Tones.lineStrong
    }

    ListView {
        id: feed
        objectName: "activityFeed"
        // In a view, the list reaches down to the view's bottom and its top
        // margin cuts off what lies above the view, as the board's lanes do:
        // where it cuts depends on the view alone, never on the rows it
        // makes (a list sized by its rows, cut by that size, can loop).
        readonly property real shownTop: Math.max(0, Math.floor(root.viewTop))
        width: root.width
        height: root.viewHeight < 0 ? contentHeight
                                    : Math.max(shownTop, Math.ceil(root.viewTop + root.viewHeight))
        interactive: false
        // A row scrolled out of view is kept for the row scrolled in, which
        // only re-sets its texts instead of making a row.
        reuseItems: true
        displayMarginBeginning: root.viewHeight < 0 ? 0 : -shownTop
        model: root.rows
        delegate: ActivityRow {
            // A list hands each map over as modelData; the keyed model
            // gives its roles (actor, text, timeText) on `model` itself.
            required property var model
            width: ListView.view ? ListView.view.width : 0
            row: model.modelData !== undefined ? model.modelData : model
        }
    }
}
