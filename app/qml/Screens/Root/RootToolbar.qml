pragma ComponentBehavior: Bound
import Tarnwick
import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick

// The window toolbar. On a board: the project title, the tab control and the
// board actions with the inspector toggle. With a task open: the breadcrumb
// and the task actions with the inspector toggle; no tab control. Each slot
// makes its piece while it is active and takes that piece's size; hidden
// while inactive, it takes no room and covers nothing. (Instantiators, not
// Loaders: a Loader would refuse a component bound to this file.)
ToolBar {
    id: bar

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings
    // The board header is a map from C++: its fields are read through a var.
    readonly property var boardHeader: bar.model.boardHeader

    objectName: "rootToolbar"
    implicitHeight: 52
    leftPadding: 16
    rightPadding: 12

    background: Rectangle {
        color: Palette.bgWindow
    }

    Item {
        anchors.fill: parent

        // Leading: the project title, or the open task's breadcrumb.
        Item {
            id: projectTitleSlot
            objectName: "projectTitleSlot"
            readonly property bool active: !bar.bindings.taskOpen
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: active
            width: childrenRect.width
            height: childrenRect.height

            Instantiator {
                active: projectTitleSlot.active
                delegate: ProjectTitleToolbarLabel {
                    parent: projectTitleSlot
                    projectName: bar.boardHeader.projectName || ""
                    projectKey: bar.boardHeader.projectKey || ""
                    branch: bar.model.currentBranch
                    // Up to 16 before the tab control.
                    maximumWidth: tabs.x - 16
                }
                onObjectRemoved: (index, object) => (object as Item).visible = false
            }
        }
        Item {
            id: breadcrumbSlot
            objectName: "breadcrumbSlot"
            readonly property bool active: bar.bindings.taskOpen
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: active
            width: childrenRect.width
            height: childrenRect.height

            Instantiator {
                active: breadcrumbSlot.active
                delegate: DetailBreadcrumb {
                    parent: breadcrumbSlot
                    key: bar.model.openDetail ? bar.model.openDetail.key : ""
                    projectName: bar.model.openDetail ? bar.model.openDetail.projectName : ""
                    onBack: bar.actions.closeTask()
                }
                onObjectRemoved: (index, object) => (object as Item).visible = false
            }
        }

        SegmentedControl {
            id: tabs
            objectName: "tabControl"
            anchors.centerIn: parent
            visible: !bar.bindings.taskOpen
            items: bar.bindings.tabs
            selection: bar.model.currentTab
            onActivated: item => bar.actions.selectTab(item)
        }

        // Trailing: the board's or the task's actions, then the inspector toggle.
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Item {
                id: boardToolbarActionsSlot
                objectName: "boardToolbarActionsSlot"
                readonly property bool active: !bar.bindings.taskOpen
                anchors.verticalCenter: parent.verticalCenter
                // The row places only visible slots.
                visible: active
                width: childrenRect.width
                height: childrenRect.height

                Instantiator {
                    active: boardToolbarActionsSlot.active
                    delegate: BoardToolbarActions {
                        parent: boardToolbarActionsSlot
                        model: bar.model
                        actions: bar.actions
                        bindings: bar.bindings
                    }
                    onObjectRemoved: (index, object) => (object as Item).visible = false
                }
            }
            Item {
                id: detailActionsSlot
                objectName: "detailActionsSlot"
                readonly property bool active: bar.bindings.taskOpen
                anchors.verticalCenter: parent.verticalCenter
                visible: active
                width: childrenRect.width
                height: childrenRect.height

                Instantiator {
                    active: detailActionsSlot.active
                    delegate: DetailActions {
                        parent: detailActionsSlot
                        isDone: bar.model.openDetail ? bar.model.openDetail.status === "done" : false
                        copied: bar.model.detailPromptCopied
                        onMarkDone: bar.actions.markOpenDone()
                        onReopen: bar.actions.reopenOpenTask()
                        onArchive: bar.actions.archiveOpenTask()
                        onRemove: bar.actions.deleteOpenTask()
                        onCopy: bar.actions.copyOpenPrompt()
                    }
                    onObjectRemoved: (index, object) => (object as Item).visible = false
                }
            }
            Item {
                objectName: "inspectorToggleSlot"
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height

                InspectorToggle {
                    isOn: bar.model.inspectorVisible
                    onFlipped: bar.model.toggleInspector()
                }
            }
        }
    }
}
