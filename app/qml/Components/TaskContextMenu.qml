pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// A task's right-click menu: Open, Move to, Priority, Copy key, Copy as
// prompt, Archive, Delete. Every entry is offered for every task (the current
// status and priority too) and only emits the matching signal of `actions`.
FittedMenu {
    id: contextMenu

    // The card (reads `id` and `key`).
    required property card card
    required property TaskMenuActions actions

    font: Type.ui
    palette.window: Tones.bgWindow
    palette.windowText: Tones.inkPrimary
    palette.dark: Tones.lineStrong
    palette.light: Tones.fillChip
    palette.midlight: Tones.fillChip
    padding: 5
    delegate: Entry {}
    background: MenuBackground {
        implicitWidth: 200
    }

    // Desktop-sized entries (the Basic style's are 40 high).
    component Entry: MenuItem {
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 10
    }

    Entry {
        objectName: "menuOpen"
        text: "Open"
        onTriggered: contextMenu.actions.open(contextMenu.card.id)
    }
    FittedMenu {
        objectName: "menuMoveTo"
        title: "Move to"
        font: contextMenu.font
        palette: contextMenu.palette
        padding: 5
        delegate: Entry {}
        background: MenuBackground {
            implicitWidth: 160
        }
        Repeater {
            model: Views.moveTargets()
            delegate: Entry {
                required property var modelData
                objectName: "menuMove_" + modelData.status
                text: modelData.title
                onTriggered: contextMenu.actions.move(contextMenu.card.id, modelData.status)
            }
        }
    }
    FittedMenu {
        objectName: "menuPriority"
        title: "Priority"
        font: contextMenu.font
        palette: contextMenu.palette
        padding: 5
        delegate: Entry {}
        background: MenuBackground {
            implicitWidth: 160
        }
        Repeater {
            model: 4
            delegate: Entry {
                required property int index
                objectName: "menuPriority_" + index
                text: "P" + index
                onTriggered: contextMenu.actions.setPriority(contextMenu.card.id, index)
            }
        }
    }
    MenuDivider {}
    Entry {
        objectName: "menuCopyKey"
        text: "Copy key"
        onTriggered: contextMenu.actions.copyKey(contextMenu.card.key)
    }
    Entry {
        objectName: "menuCopyPrompt"
        text: "Copy as prompt"
        onTriggered: contextMenu.actions.copyPrompt(contextMenu.card.id)
    }
    MenuDivider {}
    Entry {
        objectName: "menuArchive"
        text: "Archive"
        onTriggered: contextMenu.actions.archive(contextMenu.card.id)
    }
    // Destructive: drawn in the bug colour.
    Entry {
        objectName: "menuDelete"
        text: "Delete"
        palette.windowText: Tones.bugText
        onTriggered: contextMenu.actions.deleteTask(contextMenu.card.id)
    }
}
