import Tarnwick
import QtQuick

// The list tab, or with `bugsOnly` the bugs tab: the lane cards after the
// board filter as grouped rows; the bugs tab shows its empty state while no
// card is a bug. Row clicks open the task; a right click offers the task menu.
Item {
    id: screen

    required property QtObject model
    required property QtObject actions
    property bool bugsOnly: false

    TaskListModel {
        id: rows
        source: screen.model
        bugsOnly: screen.bugsOnly
    }

    TaskMenuActions {
        id: menuActions
        onOpen: id => screen.actions.openTask(id)
        onCopyKey: key => screen.actions.copyKey(key)
        onCopyPrompt: id => screen.model.copyPromptFor(id)
        onSetPriority: (id, priority) => screen.model.setCardPriority(id, priority)
        onArchive: id => screen.model.archiveCard(id)
        onDeleteTask: id => screen.model.deleteCard(id)
    }

    TaskListView {
        objectName: screen.bugsOnly ? "bugsList" : "taskListView"
        anchors.fill: parent
        visible: !screen.bugsOnly || rows.firstGroup !== ""
        listModel: rows
        showSeverity: screen.bugsOnly
        menuActions: menuActions
        onRowTapped: id => screen.actions.openTask(id)
    }

    Loader {
        anchors.fill: parent
        active: screen.bugsOnly && rows.firstGroup === ""
        sourceComponent: BugsEmptyState {
            objectName: "bugsEmptyState"
            onNewBug: screen.model.newBug()
        }
    }
}
