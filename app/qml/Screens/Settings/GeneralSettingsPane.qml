import QtQuick
import Tarnwick

// General: appearance, login item, menu-bar extra and software updates.
SettingsForm {
    id: pane

    required property SettingsController panes
    required property Preferences preferences
    required property var appearanceChoices
    // True while the pane is on screen; each showing re-reads the updater.
    property bool shown: false

    objectName: "generalPane"

    onShownChanged: if (shown) autoUpdate.checked = panes.automaticUpdates()

    SettingsGroup {
        SettingsRow {
            label: "Appearance"
            firstInGroup: true
            SegmentedControl {
                objectName: "appearancePicker"
                items: pane.appearanceChoices.map(choice => choice.value)
                title: function (value) {
                    const choice = pane.appearanceChoices.find(c => c.value === value)
                    return choice ? choice.title : value
                }
                selection: pane.preferences.appearance
                onActivated: item => pane.preferences.appearance = item
            }
        }
    }

    SettingsGroup {
        SettingsRow {
            label: "Launch Tarnwick at login"
            firstInGroup: true
            SettingsSwitch {
                id: launchAtLogin
                property bool built: false
                objectName: "launchAtLoginSwitch"
                Accessible.name: "Launch Tarnwick at login"
                Component.onCompleted: {
                    checked = pane.panes.launchAtLogin()
                    built = true
                }
                // A failed change sets the switch back to what the system
                // reports, and that change passes through here like any other.
                onCheckedChanged: {
                    if (!built)
                        return
                    const shown = pane.panes.setLaunchAtLogin(checked)
                    if (shown !== checked)
                        checked = shown
                }
            }
        }
        SettingsRow {
            label: "Show Tarnwick in the menu bar"
            SettingsSwitch {
                objectName: "menuBarSwitch"
                Accessible.name: "Show Tarnwick in the menu bar"
                checked: pane.preferences.menuBarEnabled
                onToggled: pane.preferences.menuBarEnabled = checked
            }
        }
    }

    SettingsGroup {
        SettingsRow {
            label: "Automatically check for updates"
            firstInGroup: true
            SettingsSwitch {
                id: autoUpdate
                property bool built: false
                objectName: "autoUpdateSwitch"
                Accessible.name: "Automatically check for updates"
                checked: true
                Component.onCompleted: built = true
                onCheckedChanged: if (built) pane.panes.setAutomaticUpdates(checked)
            }
        }
        SettingsRow {
            label: ""
            SecondaryButton {
                objectName: "checkForUpdatesButton"
                title: "Check for Updates Now"
                enabled: pane.panes.canCheckForUpdates
                opacity: enabled ? 1 : 0.45
                onClicked: pane.panes.checkForUpdates()
            }
        }
    }
}
