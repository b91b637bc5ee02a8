pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// The window toolbar. On a board: the project title, the tab control and the
// board actions with the inspector toggle. With a task open: the breadcrumb
// and the task actions with the inspector toggle; no tab control. Each
// ToolbarSlot makes its piece only while it is active.
ToolBar {
    id: bar

    required property AppModel model
    required property RootBindings bindings
    readonly property boardHeaderValue boardHeader: bar.model.boardHeader

    objectName: "rootToolbar"
    implicitHeight: 52
    leftPadding: 16
    rightPadding: 12

    background: Rectangle {
        color: Tones.bgWindow
    }

    Item {
        anchors.fill: parent

        // Leading: the project title, or the open task's breadcrumb.
        ToolbarSlot {
            objectName: "projectTitleSlot"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: !bar.bindings.taskOpen
            piece: Component {
                ProjectTitleToolbarLabel {
                    projectName: bar.boardHeader.projectName
                    projectKey: bar.boardHeader.projectKey
                    branch: bar.model.currentBranch
                    // Up to 16 before the tab control.
                    maximumWidth: tabs.x - 16
                }
            }
        }
        ToolbarSlot {
            objectName: "breadcrumbSlot"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: bar.bindings.taskOpen
            file: Qt.resolvedUrl("TaskBreadcrumbPiece.qml")
            function values(): var {
                return { "model": bar.model };
            }
        }

        SegmentedControl {
            id: tabs
            objectName: "tabControl"
            anchors.centerIn: parent
            visible: !bar.bindings.taskOpen
            items: bar.bindings.tabs
            selection: bar.model.currentTab
            onActivated: item => bar.model.selectTab(item)
        }

        // Trailing: the board's or the task's actions, then the inspector toggle.
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // The row places only visible slots.
            ToolbarSlot {
                objectName: "boardToolbarActionsSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: !bar.bindings.taskOpen
                piece: Component {
                    BoardToolbarActions {
                        model: bar.model
                        bindings: bar.bindings
                    }
                }
            }
            ToolbarSlot {
                objectName: "detailActionsSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: bar.bindings.taskOpen
                file: Qt.resolvedUrl("TaskActionsPiece.qml")
                function values(): var {
                    return { "model": bar.model };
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
