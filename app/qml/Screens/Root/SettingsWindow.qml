import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The settings window: shown while the application's settingsOpen is true,
// in the same appearance as the main window. Its content is the settings
// view, placed in the slot below.
ApplicationWindow {
    id: window

    required property AppShell app
    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings
    required property ShellMenus menus
    required property Preferences preferences
    required property UndoStack undoStack
    required property TaskMenuActions taskMenuActions

    objectName: "settingsWindow"
    title: "Settings"
    // The window takes the selected pane's size.
    width: settingsView.implicitWidth
    height: settingsView.implicitHeight
    visible: app.settingsOpen
    color: Tones.bgWindow

    palette.window: Tones.bgWindow
    palette.windowText: Tones.inkPrimary
    palette.base: Tones.bgWindow
    palette.text: Tones.inkPrimary
    palette.button: Tones.fillChip
    palette.buttonText: Tones.inkPrimary

    onClosing: app.settingsOpen = false

    // The keys that close a desktop's preference windows. A hot-key
    // recorder that is listening takes them as the key being recorded.
    Shortcut {
        objectName: "settingsCloseShortcut"
        sequences: ["Escape", "Ctrl+W"]
        onActivated: window.close()
    }

    SettingsView {
        id: settingsView
        anchors.fill: parent
        model: window.model
        preferences: window.preferences
        appearanceChoices: window.menus.appearanceChoices
        shown: window.visible
    }
}
