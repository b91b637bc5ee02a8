pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The plans tab: the project's active plans and its milestones on the left,
// the page of the one shown on the right. The highlight follows the loaded
// page, not the click. Each showing opens the first plan when no page is open.
Item {
    id: screen

    required property AppModel model

    readonly property planDetail openPlan: screen.model.openPlanDetail
    readonly property string openID: screen.openPlan.id
    readonly property PlanDetailPage planPageItem: planPage.item as PlanDetailPage

    // The page follows the open plan; a closing plan's page, on its way out,
    // keeps what it shows.
    onOpenPlanChanged: {
        if (screen.openPlan.valid && screen.planPageItem)
            screen.planPageItem.detail = screen.openPlan;
    }

    Component.onCompleted: screen.model.plansTabShown()

    Rectangle {
        id: listPane
        objectName: "planListPane"
        width: 260
        height: parent.height
        color: Tones.bgSidebar

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                x: 12
                y: 12
                width: listPane.width - 24
                spacing: 4

                Text {
                    objectName: "plansHeader"
                    visible: screen.model.planRows.count > 0
                    leftPadding: 8
                    rightPadding: 8
                    text: "Plans"
                    font: Type.small
                    color: Tones.inkTertiary
                }
                Repeater {
                    model: screen.model.planRows
                    delegate: PlanSelectRow {
                        required property string id
                        // The row's own title property takes the model's title.
                        required property var model
                        required property int doneCount
                        required property int totalCount
                        required property var usage
                        objectName: "planRow_" + id
                        width: listPane.width - 24
                        title: model.title
                        subtitle: TaskScreens.planSubtitle(doneCount, totalCount)
                        usageSummary: usage ? usage.summary : ""
                        selected: screen.openID === id
                        onActivated: screen.model.openPlan(id)
                    }
                }
                Text {
                    objectName: "milestonesHeader"
                    visible: screen.model.milestoneRows.count > 0
                    topPadding: 12
                    leftPadding: 8
                    rightPadding: 8
                    text: "Milestones"
                    font: Type.small
                    color: Tones.inkTertiary
                }
                Repeater {
                    model: screen.model.milestoneRows
                    delegate: PlanSelectRow {
                        required property string id
                        required property string name
                        required property int doneCount
                        required property int totalCount
                        required property var usage
                        objectName: "milestoneRow_" + id
                        width: listPane.width - 24
                        title: name
                        subtitle: TaskScreens.planSubtitle(doneCount, totalCount)
                        usageSummary: usage ? usage.summary : ""
                        selected: screen.openID === id
                        onActivated: screen.model.openMilestone(id)
                    }
                }
            }
        }
    }

    Rectangle {
        x: listPane.width
        width: 1
        height: parent.height
        color: Tones.lineStrong
    }

    Rectangle {
        id: pagePane
        x: listPane.width + 1
        width: parent.width - x
        height: parent.height
        color: Tones.bgWindow

        // The page is loaded from its file while a plan is open, given the
        // plan at each load and kept on it (onOpenPlanChanged).
        FileLoader {
            id: planPage

            function values(): var {
                return {
                    "objectName": "planDetailPage",
                    "model": screen.model,
                    "detail": screen.openPlan
                };
            }

            wanted: screen.openPlan.valid
            file: Qt.resolvedUrl("PlanDetailPage.qml")
            anchors.fill: parent
        }
        Text {
            objectName: "planPlaceholder"
            anchors.centerIn: parent
            visible: !screen.openPlan.valid
            text: "Select a plan or milestone"
            font: Type.body
            color: Tones.inkTertiary
        }
    }
}
