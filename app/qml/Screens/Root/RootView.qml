pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick

// The main window's content: the welcome screen while no project board is
// loaded (also without a database), otherwise the board window. Switching
// between the two rebuilds the board window, whose appear steps then run
// again. The connect-agents sheet and the usage question belong to both.
// Each slot loads its screen's file with the objects it hands on, which never
// change.
Item {
    id: root

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings
    required property TaskMenuActions taskMenuActions
    // While the first board read is under way neither screen is built: the
    // welcome screen would be made only to be thrown away for the board.
    property bool boardPending: false

    objectName: "rootView"

    Loader {
        id: welcome
        objectName: "welcomeLoader"
        anchors.fill: parent
        active: !root.model.hasBoard && !root.boardPending
        Component.onCompleted: setSource(Qt.resolvedUrl("WelcomeView.qml"), {
            "model": root.model
        })
    }

    Loader {
        id: board
        objectName: "boardLoader"
        anchors.fill: parent
        active: root.model.hasBoard
        Component.onCompleted: setSource(Qt.resolvedUrl("BoardWindow.qml"), {
            "model": root.model,
            "actions": root.actions,
            "bindings": root.bindings,
            "taskMenuActions": root.taskMenuActions
        })
    }

    // The welcome screen's banner: a write asked for there (the first
    // project) that cannot happen says why.
    Loader {
        objectName: "welcomeBannerLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        active: !root.model.hasBoard && !root.boardPending
        Component.onCompleted: setSource(Qt.resolvedUrl("BannerStrip.qml"), {
            "bindings": root.bindings,
            "model": root.model
        })
    }

    // The connect sheet and the usage question are made the first time
    // they are asked for, then kept: most starts ask for neither, and their
    // files would cost every start's first frame.
    FileLoader {
        objectName: "connectSheetLoader"
        keep: true
        wanted: root.model.connectOpen
        file: Qt.resolvedUrl("ConnectSheetHost.qml")

        function values(): var {
            return {
                "model": root.model
            };
        }
    }

    FileLoader {
        objectName: "usageAlertLoader"
        keep: true
        wanted: root.model.showUsagePrompt
        file: Qt.resolvedUrl("UsageAlert.qml")

        function values(): var {
            return {
                "model": root.model
            };
        }
    }
}
