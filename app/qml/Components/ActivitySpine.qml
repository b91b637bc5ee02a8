import QtQuick
import Tarnwick

// The activity feed: one ActivityRow per row, threaded on a vertical line
// behind the dots. `rows` is either a list of maps (ComponentVariants::activities)
// or the model's keyed activity rows; fed the keyed model, a new activity adds
// one row and the rows already drawn are kept.
Item {
    id: root

    property var rows: []

    implicitWidth: 320
    implicitHeight: feed.implicitHeight

    Rectangle {
        objectName: "activitySpineLine"
        visible: repeater.count > 0
        x: 4
        y: 12
        width: 1
        height: Math.max(0, feed.height - 24)
        color: Tones.lineStrong
    }

    Column {
        id: feed
        width: root.width
        Repeater {
            id: repeater
            model: root.rows
            delegate: ActivityRow {
                // A list hands each map over as modelData; the keyed model
                // gives its roles (actor, text, timeText) on `model` itself.
                required property var model
                // The column that holds it: the feed.
                width: parent ? parent.width : 0
                row: model.modelData !== undefined ? model.modelData : model
            }
        }
    }
}
