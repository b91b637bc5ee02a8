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
    implicitHeight: feed.height

    Rectangle {
        objectName: "activitySpineLine"
        visible: feed.count > 0
        x: 4
        y: 12
        width: 1
        height: Math.max(0, feed.height - 24)
        color: Tones.lineStrong
    }

    ListView {
        id: feed
        objectName: "activityFeed"
        width: root.width
        height: contentHeight
        interactive: false
        // A row scrolled out of view is kept for the row scrolled in, which
        // only re-sets its texts instead of making a row.
        reuseItems: true
        // Margins that cut the list's own area down to the part in view, as
        // the board's lanes do.
        displayMarginBeginning: root.viewHeight < 0 ? 0
                                : -Math.max(0, Math.min(height, Math.floor(root.viewTop)))
        displayMarginEnd: root.viewHeight < 0 ? 0
                          : -Math.max(0, Math.min(height, Math.floor(height - root.viewTop - root.viewHeight)))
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
