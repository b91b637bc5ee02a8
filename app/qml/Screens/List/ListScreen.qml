import QtQuick
import Tarnwick

// The list tab, or with `bugsOnly` the bugs tab: the lane cards after the
// board filter as grouped rows; the bugs tab shows its empty state while no
// card is a bug. Row clicks open the task; a right click offers the task menu.
Item {
    id: screen

    required property AppModel model
    // The root's task menu (open, move, priority, copies, archive, delete).
    property TaskMenuActions menuActions: null
    property bool bugsOnly: false

    TaskListModel {
        id: rows
        source: screen.model
        bugsOnly: screen.bugsOnly
    }

    TaskListView {
        objectName: screen.bugsOnly ? "bugsList" : "taskListView"
        anchors.fill: parent
        visible: !screen.bugsOnly || rows.firstGroup !== ""
        listModel: rows
        showSeverity: screen.bugsOnly
        menuActions: screen.menuActions
        onRowTapped: id => screen.model.openTask(id)
    }

    Loader {
        id: emptyState
        anchors.fill: parent
        active: screen.bugsOnly && rows.firstGroup === ""
        sourceComponent: BugsEmptyState {
            objectName: "bugsEmptyState"
        }
    }
    Connections {
        target: emptyState.item
        function onNewBug() { screen.model.newBug(); }
    }
}
