import QtQuick
import QtQuick.Layouts
import Tarnwick

// The quick look of a board card: key and chips, the full title, status and
// actor, and milestone, tags and files when there are any. `peek` is
// BoardRules.peek's.
Item {
    id: root

    required property cardPeek peek

    implicitWidth: 280
    implicitHeight: rows.implicitHeight + 32

    Accessible.role: Accessible.StaticText
    Accessible.name: root.peek.accessibleLabel
    Accessible.description: root.peek.accessibleValue

    ColumnLayout {
        id: rows
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "peekKey"
                text: root.peek.card.key
                textFormat: Text.PlainText
                font: Type.mono
                color: Tones.inkTertiary
            }
            SeverityChip {
                visible: root.peek.card.showsSeverity
                severity: root.peek.card.severityLabel
            }
            PeekBadge {
                visible: root.peek.card.blocked
                text: qsTr("Blocked")
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 16
            }
            PriorityChip {
                label: root.peek.card.priorityLabel
            }
        }

        Text {
            objectName: "peekTitle"
            Layout.fillWidth: true
            text: root.peek.card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Type.cardTitle
            // The card title's line spacing, as on the card.
            lineHeightMode: Text.FixedHeight
            lineHeight: Type.lineHeight("cardTitle")
            color: Tones.inkPrimary
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "peekStatus"
                textFormat: Text.PlainText
                text: root.peek.card.statusTitle
                font: Type.meta
                color: Tones.inkSecondary
            }
            Item {
                Layout.fillWidth: true
            }
            ActorAvatar {
                actor: root.peek.card.actor
                size: 18
            }
            Text {
                text: root.peek.card.actor.displayName
                textFormat: Text.PlainText
                font: Type.meta
                color: Tones.inkSecondary
            }
        }

        RowLayout {
            objectName: "peekExtras"
            visible: root.peek.showsExtras
            Layout.fillWidth: true
            spacing: 8
            PeekBadge {
                visible: root.peek.card.milestoneName !== ""
                text: root.peek.card.milestoneName
            }
            Repeater {
                model: root.peek.card.tags
                PeekBadge {
                    required property string modelData
                    text: modelData
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "peekFiles"
                visible: text !== ""
                textFormat: Text.PlainText
                text: root.peek.card.filesText
                font: Type.small
                color: Tones.inkTertiary
            }
        }
    }
}
