pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// Who completed the window's tasks: avatar, name, a bar of the share, count.
Column {
    id: list

    // WhoClosedRow values (OverviewValues.h).
    property list<whoClosedRow> rows

    width: parent ? parent.width : 0
    spacing: 8

    // The names' column: 78 wide, wider (up to 132) for the longest name in
    // the list, so an agent's usual name ("Claude Code") reads whole in the
    // text font; a longer one is cut there.
    readonly property real nameWidth: {
        // Measured again once the metrics have their font: advanceWidth() is
        // a call, which a binding does not follow.
        if (nameMetrics.height <= 0)
            return 78;
        let widest = 78;
        for (let i = 0; i < list.rows.length; ++i)
            widest = Math.max(widest, Math.ceil(nameMetrics.advanceWidth(list.rows[i].actor.displayName)));
        return Math.min(widest, 132);
    }

    FontMetrics {
        id: nameMetrics
        font: Type.ui
    }

    EmptyHint {
        visible: list.rows.length === 0
        text: "No tasks closed yet"
    }

    Repeater {
        model: list.rows

        Row {
            id: row
            required property whoClosedRow modelData
            objectName: "whoClosedRow"
            width: parent ? parent.width : 0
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
                width: list.nameWidth
                textStyle: "ui"
                color: Tones.inkSecondary
                text: row.modelData.actor.displayName
                elide: Text.ElideRight
            }
            Item {
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, row.width - 18 - list.nameWidth - count.width - 3 * row.spacing)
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
