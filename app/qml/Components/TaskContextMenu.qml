import Tarnwick
import QtQuick
import QtQuick.Controls

// A task's right-click menu: Open, Move to, Priority, Copy key, Copy as
// prompt, Archive, Delete. Every entry is offered for every task (the current
// status and priority too) and only emits the matching signal of `actions`.
Menu {
    id: menu

    // The card map (reads `id` and `key`).
    required property var card
    required property TaskMenuActions actions

    font: Type.ui
    palette.window: Palette.bgWindow
    palette.windowText: Palette.inkPrimary
    palette.dark: Palette.lineStrong
    palette.light: Palette.fillChip
    palette.midlight: Palette.fillChip

    MenuItem {
        objectName: "menuOpen"
        text: "Open"
        onTriggered: menu.actions.open(menu.card.id)
    }
    Menu {
        objectName: "menuMoveTo"
        title: "Move to"
        font: menu.font
        palette: menu.palette
        Repeater {
            model: Views.moveTargets()
            delegate: MenuItem {
                required property var modelData
                objectName: "menuMove_" + modelData.status
                text: modelData.title
                onTriggered: menu.actions.move(menu.card.id, modelData.status)
            }
        }
    }
    Menu {
        objectName: "menuPriority"
        title: "Priority"
        font: menu.font
        palette: menu.palette
        Repeater {
            model: 4
            delegate: MenuItem {
                required property int index
                objectName: "menuPriority_" + index
                text: "P" + index
                onTriggered: menu.actions.setPriority(menu.card.id, index)
            }
        }
    }
    MenuSeparator {}
    MenuItem {
        objectName: "menuCopyKey"
        text: "Copy key"
        onTriggered: menu.actions.copyKey(menu.card.key)
    }
    MenuItem {
        objectName: "menuCopyPrompt"
        text: "Copy as prompt"
        onTriggered: menu.actions.copyPrompt(menu.card.id)
    }
    MenuSeparator {}
    MenuItem {
        objectName: "menuArchive"
        text: "Archive"
        onTriggered: menu.actions.archive(menu.card.id)
    }
    // Destructive: drawn in the bug colour.
    MenuItem {
        objectName: "menuDelete"
        text: "Delete"
        palette.windowText: Palette.bugText
        onTriggered: menu.actions.deleteTask(menu.card.id)
    }
}
