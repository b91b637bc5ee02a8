import QtQuick
import Tarnwick

// One card as a 44-pt row: key, severity (bugs tab), title, actor,
// priority and status. A done title is dimmed and struck through.
Item {
    id: row

    // The card of a row of TaskListModel.
    required property card card
    property bool showSeverity: false

    implicitHeight: 44

    Row {
        x: 8
        width: row.width - 16
        height: row.height
        spacing: 12

        Text {
            objectName: "rowKey"
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            text: row.card.key
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Type.mono
            color: Tones.inkTertiary
        }
        SeverityChip {
            id: severity
            objectName: "rowSeverity"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.showSeverity && row.card.severityLabel !== ""
            severity: row.card.severityLabel
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 64 - 150 - priority.width - 96 - 12 * 4
                   - (severity.visible ? severity.width + 12 : 0)
            height: title.implicitHeight

            Text {
                id: title
                objectName: "rowTitle"
                width: parent.width
                text: row.card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Type.cardTitle
                color: row.card.isDone ? Tones.inkSecondary : Tones.inkPrimary
            }
            // The strike line in its own colour, across the painted title.
            Rectangle {
                objectName: "rowStrike"
                visible: row.card.isDone
                y: Math.round(title.height / 2)
                width: Math.min(title.paintedWidth, title.width)
                height: 1
                color: Tones.lineStrong
            }
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            spacing: 8
            ActorAvatar {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                actor: row.card.actor
            }
            Text {
                objectName: "rowActor"
                anchors.verticalCenter: parent.verticalCenter
                width: 150 - 18 - 8
                text: row.card.actor.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Type.meta
                color: Tones.inkSecondary
            }
        }
        PriorityChip {
            id: priority
            anchors.verticalCenter: parent.verticalCenter
            label: row.card.priorityLabel
        }
        Text {
            objectName: "rowStatus"
            anchors.verticalCenter: parent.verticalCenter
            width: 96
            textFormat: Text.PlainText
            text: row.card.statusTitle
            font: Type.ui
            color: Tones.inkTertiary
        }
    }
}
