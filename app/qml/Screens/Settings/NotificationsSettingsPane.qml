import QtQuick
import Tarnwick

// Notifications: the opt-in for notices about agent activity.
SettingsForm {
    id: pane

    required property SettingsController panes
    required property Preferences preferences

    objectName: "notificationsPane"

    SettingsGroup {
        footer: "When Tarnwick is in the background, get a notification when an agent finishes a task or reports a bug. Off by default — nothing is requested until you turn it on."
        SettingsRow {
            label: "Notify me about agent activity"
            firstInGroup: true
            SettingsSwitch {
                objectName: "notificationsSwitch"
                Accessible.name: "Notify me about agent activity"
                checked: pane.preferences.notificationsEnabled
                onToggled: {
                    pane.preferences.notificationsEnabled = checked
                    if (checked)
                        pane.panes.requestNotificationPermission()
                }
            }
        }
    }
}
