pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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

    // A menu's entries are made the first time it opens: the window's first
    // frame shows only the bar's titles. The actions the entries show are
    // made with the bar, so every key they carry works from the first frame.
    component ShellMenu: FittedMenu {
        // Set once the entries are made.
        property bool filled: false
        objectName: "menu:" + title
        padding: 5
        delegate: Component { ShellMenuItem {} }
        background: MenuBackground {}
    }

    ShellMenu {
        id: appMenu
        title: "Tarnwick"
        onAboutToShow: bar.fill(appMenu, [checkForUpdatesAction, null, settingsAction, null, quitAction])
    }

    ShellMenu {
        id: fileMenu
        title: "File"
        onAboutToShow: bar.fill(fileMenu, bar.shellMenus.fileCommands)
    }

    ShellMenu {
        id: editMenu
        title: "Edit"
        onAboutToShow: bar.fill(editMenu, [undoAction, redoAction])
    }

    ShellMenu {
        id: viewMenu
        title: "View"
        onAboutToShow: bar.fill(viewMenu, bar.shellMenus.viewCommands)

        ShellMenu {
            id: appearanceMenu
            title: "Appearance"
            // "System", "Light", "Dark"; the current choice is checked.
            onAboutToShow: {
                if (appearanceMenu.filled)
                    return;
                appearanceMenu.filled = true;
                for (const choice of bar.shellMenus.appearanceChoices)
                    appearanceMenu.addItem(appearanceEntry.createObject(bar, { "modelData": choice }) as Item);
            }
        }
        MenuSeparator {}
    }

    ShellMenu {
        id: helpMenu
        title: "Help"
        onAboutToShow: bar.fill(helpMenu, [loadDemoAction, removeDemoAction])
    }

    // Appends `entries` to `menu` the first time it opens: an Action, null
    // for a divider, or an entry of the command table ({id, title, hint,
    // shortcut} or {separator: true}), shown with its action made at start.
    function fill(menu: ShellMenu, entries: var) {
        if (menu.filled)
            return;
        menu.filled = true;
        for (const entry of entries) {
            if (entry === null)
                menu.addItem(divider.createObject(bar) as Item);
            else if (entry instanceof Action)
                menu.addAction(entry);
            else
                menu.addItem(commandEntry.createObject(bar, {
                    "modelData": entry,
                    "action": entry.separator === true ? null : bar.commandActions[entry.id]
                }) as Item);
        }
    }

    Action {
        id: checkForUpdatesAction
        objectName: "command:checkForUpdates"
        text: "Check for Updates…"
        enabled: bar.shellMenus.canCheckForUpdates
        onTriggered: bar.shellMenus.checkForUpdates()
    }
    Action {
        id: settingsAction
        objectName: "command:settings"
        text: "Settings…"
        shortcut: "Ctrl+,"
        onTriggered: bar.app.settingsOpen = true
    }
    Action {
        id: quitAction
        objectName: "command:quit"
        text: "Quit Tarnwick"
        shortcut: Ui.quitKey
        onTriggered: bar.app.quit()
    }
    Action {
        id: undoAction
        objectName: "command:undo"
        text: bar.undoStack.undoText !== "" ? "Undo " + Ui.menuText(bar.undoStack.undoText) : "Undo"
        shortcut: Ui.undoKey
        enabled: bar.undoStack.canUndo
        onTriggered: bar.undoStack.undo()
    }
    Action {
        id: redoAction
        objectName: "command:redo"
        text: bar.undoStack.redoText !== "" ? "Redo " + Ui.menuText(bar.undoStack.redoText) : "Redo"
        shortcut: Ui.redoKey
        enabled: bar.undoStack.canRedo
        onTriggered: bar.undoStack.redo()
    }
    Action {
        id: loadDemoAction
        objectName: "command:loadDemoProject"
        text: "Load demo project"
        onTriggered: bar.model.startLoadDemoProject()
    }
    Action {
        id: removeDemoAction
        objectName: "command:removeDemoProject"
        text: "Remove demo project"
        onTriggered: bar.model.startRemoveDemoProject()
    }

    // The command table's actions by command id, made with the bar: the
    // File and View entries show them once made.
    property var commandActions: ({})
    Component.onCompleted: {
        const actions = {};
        for (const entry of bar.shellMenus.fileCommands.concat(bar.shellMenus.viewCommands)) {
            if (entry.separator !== true)
                actions[entry.id] = commandAction.createObject(bar, { "command": entry });
        }
        bar.commandActions = actions;
    }

    Component {
        id: commandAction
        Action {
            required property var command
            text: command.title || ""
            shortcut: command.shortcut || ""
            onTriggered: bar.shellMenus.perform(command.id)
        }
    }

    Component {
        id: commandEntry
        ShellMenuItem {
            required property var modelData
            objectName: separator ? "separator" : "command:" + modelData.id
            separator: modelData.separator === true
            hint: modelData.hint || ""
        }
    }

    Component {
        id: appearanceEntry
        ShellMenuItem {
            required property var modelData
            objectName: "appearance:" + modelData.value
            text: modelData.title
            choice: true
            marked: bar.preferences.appearance === modelData.value
            onTriggered: bar.shellMenus.setAppearance(modelData.value)
        }
    }

    Component {
        id: divider
        MenuSeparator {}
    }
}
