import QtQuick
import Tarnwick

// The detail column: the open task, or the screen of the current tab (the
// overview shows a spinner until its figures are loaded). A 1-point rule
// lies over its top edge. Each screen fills its slot below; a slot loads its
// screen's file with the objects it hands on, which never change.
Item {
    id: column

    required property AppModel model
    required property RootBindings bindings
    // Handed to the board, list and bugs screens for their task menus.
    required property TaskMenuActions taskMenuActions

    readonly property string route: bindings.detailRoute

    Rectangle {
        anchors.fill: parent
        color: Tones.bgBoard
    }

    Loader {
        objectName: "taskDetailSlot"
        anchors.fill: parent
        active: column.route === "task"
        Component.onCompleted: setSource(Qt.resolvedUrl("../Detail/TaskDetailHost.qml"), {
            "model": column.model
        })
    }

    // Made only while the overview waits for its figures, from its own
    // file: the spinner's type is read only then.
    Loader {
        objectName: "overviewSpinner"
        anchors.fill: parent
        active: column.route === "overviewSpinner"
        visible: active
        source: Qt.resolvedUrl("OverviewSpinner.qml")
    }

    Loader {
        objectName: "overviewSlot"
        anchors.fill: parent
        active: column.route === "overview"
        Component.onCompleted: setSource(Qt.resolvedUrl("../Overview/OverviewView.qml"), {
            "model": column.model
        })
    }

    Loader {
        objectName: "boardSlot"
        anchors.fill: parent
        active: column.route === "board"
        Component.onCompleted: setSource(Qt.resolvedUrl("../Board/BoardMainContent.qml"), {
            "model": column.model,
            "menuActions": column.taskMenuActions
        })
    }

    Loader {
        objectName: "listSlot"
        anchors.fill: parent
        active: column.route === "list"
        Component.onCompleted: setSource(Qt.resolvedUrl("../List/ListScreen.qml"), {
            "model": column.model,
            "menuActions": column.taskMenuActions
        })
    }

    Loader {
        objectName: "plansSlot"
        anchors.fill: parent
        active: column.route === "plans"
        Component.onCompleted: setSource(Qt.resolvedUrl("../Plans/PlansScreen.qml"), {
            "model": column.model
        })
    }

    Loader {
        objectName: "bugsSlot"
        anchors.fill: parent
        active: column.route === "bugs"
        Component.onCompleted: setSource(Qt.resolvedUrl("../List/ListScreen.qml"), {
            "model": column.model,
            "menuActions": column.taskMenuActions,
            "bugsOnly": true
        })
    }

    Rectangle {
        objectName: "detailTopRule"
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Tones.lineStrong
    }
}
