import QtQuick
import QtQuick.Layouts
import Tarnwick

// The quick look of a board card: key and chips, the full title, status and
// actor, and milestone, tags and files when there are any. `peek` is the map
// of BoardRules.peek.
Item {
    id: root

    required property var peek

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
                text: root.peek.key
                textFormat: Text.PlainText
                font: Type.mono
                color: Tones.inkTertiary
            }
            SeverityChip {
                visible: root.peek.showsSeverity
                severity: root.peek.severityLabel
            }
            PeekBadge {
                visible: root.peek.blocked
                text: qsTr("Blocked")
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 16
            }
            PriorityChip {
                label: root.peek.priorityLabel
            }
        }

        Text {
            objectName: "peekTitle"
            Layout.fillWidth: true
            text: root.peek.title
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
                text: root.peek.statusTitle
                font: Type.meta
                color: Tones.inkSecondary
            }
            Item {
                Layout.fillWidth: true
            }
            ActorAvatar {
                actor: root.peek.actor
                size: 18
            }
            Text {
                text: root.peek.actor.displayName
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
                visible: root.peek.milestoneName !== ""
                text: root.peek.milestoneName
            }
            Repeater {
                model: root.peek.tags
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
                text: root.peek.filesText
                font: Type.small
                color: Tones.inkTertiary
            }
        }
    }
}
