import Tarnwick
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnwick

// The window toolbar. On a board: the project title, the tab control and the
// board actions with the inspector toggle. With a task open: the breadcrumb
// and the task actions with the inspector toggle; no tab control.
ToolBar {
    id: bar

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings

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
        Loader {
            objectName: "projectTitleSlot"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: !bar.bindings.taskOpen
            // An unloaded Loader keeps the size of the item it last held:
            // hidden, it takes no room and covers nothing.
            visible: active
            sourceComponent: ProjectTitleToolbarLabel {
                projectName: bar.model.boardHeader.projectName || ""
                projectKey: bar.model.boardHeader.projectKey || ""
                branch: bar.model.currentBranch
                // Up to 16 before the tab control.
                maximumWidth: tabs.x - 16
            }
        }
        Loader {
            objectName: "breadcrumbSlot"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: bar.bindings.taskOpen
            visible: active
            sourceComponent: DetailBreadcrumb {
                key: bar.model.openDetail ? bar.model.openDetail.key : ""
                projectName: bar.model.openDetail ? bar.model.openDetail.projectName : ""
                onBack: bar.actions.closeTask()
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

            Loader {
                objectName: "boardToolbarActionsSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: !bar.bindings.taskOpen
                // The row places only visible slots, and an unloaded Loader
                // keeps its last item's width.
                visible: active
                sourceComponent: BoardToolbarActions {
                    model: bar.model
                    actions: bar.actions
                    bindings: bar.bindings
                }
            }
            Loader {
                objectName: "detailActionsSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: bar.bindings.taskOpen
                visible: active
                sourceComponent: DetailActions {
                    isDone: bar.model.openDetail ? bar.model.openDetail.status === "done" : false
                    copied: bar.model.detailPromptCopied
                    onMarkDone: bar.actions.markOpenDone()
                    onReopen: bar.actions.reopenOpenTask()
                    onArchive: bar.actions.archiveOpenTask()
                    onRemove: bar.actions.deleteOpenTask()
                    onCopy: bar.actions.copyOpenPrompt()
                }
            }
            Loader {
                objectName: "inspectorToggleSlot"
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: InspectorToggle {
                    isOn: bar.model.inspectorVisible
                    onFlipped: bar.model.toggleInspector()
                }
            }
        }
    }
}
