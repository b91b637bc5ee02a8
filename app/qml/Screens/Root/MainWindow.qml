import Tarnwick
import QtQuick
import QtQuick.Controls
import Tarnwick

// The main window: the menu bar and the root view. It shows no title text
// (the toolbar carries the project's title); its colours follow the palette,
// so a change of appearance repaints it at once.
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

    objectName: "mainWindow"
    title: ""
    width: 1360
    height: 860
    minimumWidth: 1100
    minimumHeight: 700
    color: Palette.bgWindow

    palette.window: Palette.bgWindow
    palette.windowText: Palette.inkPrimary
    palette.base: Palette.bgWindow
    palette.text: Palette.inkPrimary
    palette.button: Palette.fillChip
    palette.buttonText: Palette.inkPrimary
    palette.highlight: Palette.buttonPrimary
    palette.highlightedText: Palette.buttonPrimaryInk
    palette.mid: Palette.lineStrong
    palette.dark: Palette.lineStrong
    palette.light: Palette.bgCard

    menuBar: AppMenuBar {
        app: window.app
        model: window.model
        shellMenus: window.menus
        preferences: window.preferences
        undoStack: window.undoStack
    }

    RootView {
        anchors.fill: parent
        model: window.model
        actions: window.actions
        bindings: window.bindings
        taskMenuActions: window.taskMenuActions
    }
}
