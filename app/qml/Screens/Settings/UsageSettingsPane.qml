import QtQuick
import Tarnwick

// Usage: token tracking, token figures on cards, what is read, and a rescan.
SettingsForm {
    id: pane

    required property AppModel model
    required property SettingsController panes
    required property Preferences preferences

    objectName: "usagePane"

    SettingsGroup {
        footer: "Tarnwick reads Claude Code’s session files on this computer for token counts only — numbers, model names, session ids and task keys. No message text, prompts or code are ever stored, and nothing leaves your computer."
        SettingsRow {
            label: "Track token usage per task"
            firstInGroup: true
            SettingsSwitch {
                objectName: "trackUsageSwitch"
                Accessible.name: "Track token usage per task"
                checked: pane.model.usageTrackingEnabled
                onToggled: pane.model.switchUsageTracking(checked)
            }
        }
        SettingsRow {
            label: "Show tokens on cards"
            SettingsSwitch {
                objectName: "showTokensSwitch"
                Accessible.name: "Show tokens on cards"
                enabled: pane.model.usageTrackingEnabled
                checked: pane.preferences.showTokensOnCards
                onToggled: {
                    pane.preferences.showTokensOnCards = checked
                    pane.panes.refreshBoard()
                }
            }
        }
    }

    SettingsGroup {
        header: "Folders read"
        SettingsRow {
            objectName: "folderRow"
            firstInGroup: true
            label: "~/.claude/projects (Claude Code session transcripts)"
            labelColor: Tones.inkSecondary
        }
    }

    SettingsGroup {
        footer: "Usage is available for Claude Code. Cursor’s usage isn’t stored locally, so it isn’t available."
        Item {
            width: parent.width
            implicitHeight: 48
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                SecondaryButton {
                    objectName: "rescanButton"
                    title: "Rescan now"
                    enabled: pane.model.usageTrackingEnabled
                    opacity: enabled ? 1 : 0.45
                    onClicked: pane.model.rescanUsage()
                }
                StyledText {
                    objectName: "lastScannedText"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: pane.panes.lastScanned
                    color: Tones.inkSecondary
                }
            }
        }
    }
}
