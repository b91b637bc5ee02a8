import QtQuick
import Tarnwick

// Shortcuts: the two global hot keys of quick capture.
SettingsForm {
    id: pane

    required property SettingsController panes
    required property Preferences preferences

    objectName: "shortcutsPane"

    SettingsGroup {
        SettingsRow {
            label: "Global quick add"
            firstInGroup: true
            HotKeyRecorder {
                objectName: "quickAddRecorder"
                panes: pane.panes
                preferences: pane.preferences
                name: "quickAdd"
            }
        }
        SettingsRow {
            label: "Screenshot to bug"
            HotKeyRecorder {
                objectName: "screenshotBugRecorder"
                panes: pane.panes
                preferences: pane.preferences
                name: "screenshotBug"
            }
        }
    }
}
