import Tarnwick
import QtQuick

// The activity feed: one ActivityRow per element of `rows` (maps of
// ComponentVariants::activities), threaded on a vertical line behind the dots.
Item {
    id: root

    property var rows: []

    implicitWidth: 320
    implicitHeight: feed.implicitHeight

    Rectangle {
        objectName: "activitySpineLine"
        visible: root.rows.length > 0
        x: 4
        y: 12
        width: 1
        height: Math.max(0, feed.height - 24)
        color: Palette.lineStrong
    }

    Column {
        id: feed
        width: root.width
        Repeater {
            model: root.rows
            delegate: ActivityRow {
                required property var modelData
                width: feed.width
                row: modelData
            }
        }
    }
}
