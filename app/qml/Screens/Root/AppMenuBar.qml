pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnwick

// The window's menu bar. The File and View groups come from the command
// table; the other entries are the application's own.
MenuBar {
    id: bar

    required property AppShell app
    required property AppModel model
    required property ShellMenus shellMenus
    required property Preferences preferences
    required property UndoStack undoStack

    objectName: "menuBar"

    delegate: MenuBarItem {
        id: barItem
        contentItem: Text {
            text: barItem.text
            font: Type.ui
            color: Tones.inkPrimary
            textFormat: Text.PlainText
        }
        background: Rectangle {
            implicitHeight: 26
            radius: 5
            color: barItem.highlighted ? Tones.fillChip : "transparent"
        }

        // The bar forgets its open menu only when that menu closes with the
        // pointer off the title. Closed by Escape or a choice with the
        // pointer still there, the title stayed lit and the next click on it
        // only "closed" the closed menu. This handler runs before the bar's
        // own: hiding the title for an instant drops its hover, so the bar
        // lets go as it does elsewhere.
        Connections {
            target: barItem.menu
            function onAboutToHide() {
                if (!barItem.hovered)
                    return;
                barItem.visible = false;
                barItem.visible = true;
            }
        }
    }

    background: Rectangle {
        implicitHeight: 28
        color: Tones.bgWindow
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Tones.lineSubtle
        }
    }

    component ShellMenu: FittedMenu {
        objectName: "menu:" + title
        padding: 5
        delegate: Component { ShellMenuItem {} }
        background: MenuBackground {}
    }

    ShellMenu {
        id: appMenu
        title: "Tarnwick"

        Action {
            objectName: "command:checkForUpdates"
            text: "Check for Updates…"
            enabled: bar.shellMenus.canCheckForUpdates
            onTriggered: bar.shellMenus.checkForUpdates()
        }
        MenuSeparator {}
        Action {
            objectName: "command:settings"
            text: "Settings…"
            shortcut: "Ctrl+,"
            onTriggered: bar.app.settingsOpen = true
        }
        MenuSeparator {}
        Action {
            objectName: "command:quit"
            text: "Quit Tarnwick"
            shortcut: Ui.quitKey
            onTriggered: bar.app.quit()
        }
    }

    ShellMenu {
        id: fileMenu
        title: "File"
    }

    ShellMenu {
        title: "Edit"

        Action {
            objectName: "command:undo"
            text: bar.undoStack.undoText !== "" ? "Undo " + Ui.menuText(bar.undoStack.undoText) : "Undo"
            shortcut: Ui.undoKey
            enabled: bar.undoStack.canUndo
            onTriggered: bar.undoStack.undo()
        }
        Action {
            objectName: "command:redo"
            text: bar.undoStack.redoText !== "" ? "Redo " + Ui.menuText(bar.undoStack.redoText) : "Redo"
            shortcut: Ui.redoKey
            enabled: bar.undoStack.canRedo
            onTriggered: bar.undoStack.redo()
        }
    }

    ShellMenu {
        id: viewMenu
        title: "View"

        ShellMenu {
            id: appearanceMenu
            title: "Appearance"

        }
        MenuSeparator {}
    }

    ShellMenu {
        title: "Help"

        Action {
            objectName: "command:loadDemoProject"
            text: "Load demo project"
            onTriggered: bar.model.startLoadDemoProject()
        }
        Action {
            objectName: "command:removeDemoProject"
            text: "Remove demo project"
            onTriggered: bar.model.startRemoveDemoProject()
        }
    }

    // "System", "Light", "Dark"; the current choice is checked.
    Instantiator {
        model: bar.shellMenus.appearanceChoices
        delegate: ShellMenuItem {
            required property var modelData
            objectName: "appearance:" + modelData.value
            text: modelData.title
            choice: true
            marked: bar.preferences.appearance === modelData.value
            onTriggered: bar.shellMenus.setAppearance(modelData.value)
        }
        onObjectAdded: (index, object) => appearanceMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => appearanceMenu.removeItem(object)
    }

    // The command table's groups, added to the File and View menus.
    Instantiator {
        model: bar.shellMenus.fileCommands
        delegate: commandEntry
        onObjectAdded: (index, object) => fileMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => fileMenu.removeItem(object)
    }

    Instantiator {
        model: bar.shellMenus.viewCommands
        delegate: commandEntry
        onObjectAdded: (index, object) => viewMenu.insertItem(2 + index, object)
        onObjectRemoved: (index, object) => viewMenu.removeItem(object)
    }

    Component {
        id: commandEntry
        ShellMenuItem {
            id: entry
            required property var modelData
            objectName: separator ? "separator" : "command:" + modelData.id
            separator: modelData.separator === true
            action: separator ? null : commandAction
            hint: modelData.hint || ""

            Action {
                id: commandAction
                text: entry.modelData.title || ""
                shortcut: entry.modelData.shortcut || ""
                onTriggered: bar.shellMenus.perform(entry.modelData.id)
            }
        }
    }
}
