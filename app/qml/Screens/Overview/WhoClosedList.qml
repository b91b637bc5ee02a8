import Tarnwick
import QtQuick

// Who completed the window's tasks: avatar, name, a bar of the share, count.
Column {
    id: list

    // [{actorId, actor, count, fraction}]
    property var rows: []

    width: parent ? parent.width : 0
    spacing: 8

    EmptyHint {
        visible: list.rows.length === 0
        text: "No tasks closed yet"
    }

    Repeater {
        model: list.rows

        Row {
            id: row
            required property var modelData
            objectName: "whoClosedRow"
            width: list.width
            height: 18
            spacing: 8

            ActorAvatar {
                anchors.verticalCenter: parent.verticalCenter
                actor: row.modelData.actor
                size: 18
            }
            StyledText {
                objectName: "actorName"
                anchors.verticalCenter: parent.verticalCenter
                width: 78
                textStyle: "ui"
                color: Palette.inkSecondary
                text: row.modelData.actor.displayName
                elide: Text.ElideRight
            }
            Item {
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, row.width - 18 - 78 - count.width - 3 * row.spacing)
                height: 10

                Rectangle {
                    objectName: "shareBar"
                    height: parent.height
                    width: OverviewScreen.shareWidth(row.modelData.fraction, track.width)
                    radius: 3
                    color: ActorPalette.chartColor(row.modelData.actorId)
                }
            }
            StyledText {
                id: count
                objectName: "actorCount"
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "ui"
                text: row.modelData.count
            }
        }
    }
}
