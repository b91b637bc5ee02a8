import QtQuick
import Tarnwick

// Every milestone with its done count and a progress bar.
Column {
    id: list

    // [{name, count, fraction}]
    property var rows: []

    width: parent ? parent.width : 0
    spacing: 12

    EmptyHint {
        visible: list.rows.length === 0
        text: "No milestones yet \u2014 group tasks under a milestone to track progress."
    }

    Repeater {
        model: list.rows

        Column {
            id: entry
            required property overviewMilestone modelData
            objectName: "milestoneRow"
            width: parent ? parent.width : 0
            spacing: 4

            Item {
                width: parent.width
                height: name.implicitHeight

                StyledText {
                    id: name
                    objectName: "milestoneName"
                    width: Math.max(0, parent.width - count.width - 8)
                    textStyle: "ui"
                    text: entry.modelData.name
                    elide: Text.ElideRight
                }
                StyledText {
                    id: count
                    objectName: "milestoneCount"
                    anchors.right: parent.right
                    anchors.verticalCenter: name.verticalCenter
                    textStyle: "small"
                    color: Tones.inkTertiary
                    text: entry.modelData.count
                }
            }
            ProgressBar {
                width: parent.width
                fraction: entry.modelData.fraction
                tint: Tones.inkPrimary
            }
        }
    }
}
