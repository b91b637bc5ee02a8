import QtQuick
import QtQuick.Controls.Basic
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
    // True from the start until the shell has the first board read's answer
    // (or stops waiting for it): the welcome screen is not built for a
    // window whose first frame will be the board.
    property bool boardPending: true

    objectName: "mainWindow"
    title: ""
    width: 1360
    height: 860
    minimumWidth: 1100
    minimumHeight: 700
    color: Tones.bgWindow

    palette.window: Tones.bgWindow
    palette.windowText: Tones.inkPrimary
    palette.base: Tones.bgWindow
    palette.text: Tones.inkPrimary
    palette.button: Tones.fillChip
    palette.buttonText: Tones.inkPrimary
    palette.highlight: Tones.buttonPrimary
    palette.highlightedText: Tones.buttonPrimaryInk
    palette.mid: Tones.lineStrong
    palette.dark: Tones.lineStrong
    palette.light: Tones.bgCard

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
        boardPending: window.boardPending
    }
}
