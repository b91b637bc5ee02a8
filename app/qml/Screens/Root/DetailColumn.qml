import Tarnwick
import QtQuick
import QtQuick.Controls
import Tarnwick

// The detail column: the open task, or the screen of the current tab (the
// overview shows a spinner until its figures are loaded). A 1-point rule
// lies over its top edge. Each screen fills its slot below.
Item {
    id: column

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings
    // Handed to the board, list and bugs screens for their task menus.
    required property TaskMenuActions taskMenuActions

    readonly property string route: bindings.detailRoute

    Rectangle {
        anchors.fill: parent
        color: Palette.bgBoard
    }

    Loader {
        objectName: "taskDetailSlot"
        anchors.fill: parent
        active: column.route === "task"
        sourceComponent: TaskDetailHost {
            model: column.model
        }
    }

    Item {
        objectName: "overviewSpinner"
        anchors.fill: parent
        visible: column.route === "overviewSpinner"

        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Loader {
        objectName: "overviewSlot"
        anchors.fill: parent
        active: column.route === "overview"
        sourceComponent: OverviewView {
            model: column.model
            actions: column.actions
        }
    }

    Loader {
        objectName: "boardSlot"
        anchors.fill: parent
        active: column.route === "board"
        sourceComponent: BoardMainContent {
            model: column.model
            actions: column.actions
            menuActions: column.taskMenuActions
        }
    }

    Loader {
        objectName: "listSlot"
        anchors.fill: parent
        active: column.route === "list"
        sourceComponent: ListScreen {
            model: column.model
            actions: column.actions
            menuActions: column.taskMenuActions
        }
    }

    Loader {
        objectName: "plansSlot"
        anchors.fill: parent
        active: column.route === "plans"
        sourceComponent: PlansScreen {
            model: column.model
        }
    }

    Loader {
        objectName: "bugsSlot"
        anchors.fill: parent
        active: column.route === "bugs"
        sourceComponent: ListScreen {
            model: column.model
            actions: column.actions
            menuActions: column.taskMenuActions
            bugsOnly: true
        }
    }

    Rectangle {
        objectName: "detailTopRule"
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Palette.lineStrong
    }
}
