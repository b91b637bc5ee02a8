import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The project overview: the title with the range control, the key figures,
// and three rows of cards. It shows the model's overview figures as they are
// and keeps only what the pointer hovers over.
Flickable {
    id: view

    required property AppModel model

    readonly property overviewFigures metrics: view.model.overviewMetrics
    // What the pointer hovers over: a burn-up day, a tokens day, a bucket.
    property string hoverDay
    property string hoverTokenDay
    property string hoverBucket

    objectName: "overviewView"
    contentWidth: width
    contentHeight: page.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    Rectangle {
        parent: view
        z: -1
        anchors.fill: parent
        color: Tones.bgBoard
    }

    Column {
        id: page
        x: 20
        y: 20
        width: view.width - 40
        spacing: 20

        Item {
            objectName: "overviewHeader"
            width: parent.width
            height: Math.max(title.implicitHeight, range.implicitHeight)

            StyledText {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "detailTitle"
                text: "Overview"
            }
            SegmentedControl {
                id: range
                objectName: "overviewRange"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                items: OverviewScreen.rangeTitles()
                selection: view.model.overviewRange
                onActivated: (item) => view.model.selectOverviewRange(item)
            }
        }

        KpiStrip {
            objectName: "kpiStrip"
            width: parent.width
            cells: view.metrics.kpis
        }

        Row {
            id: row2
            width: parent.width
            height: Math.max(burnCard.implicitHeight, whoCard.implicitHeight)
            spacing: 16

            OverviewCard {
                id: burnCard
                objectName: "burnUpCard"
                width: row2.width - whoCard.width - row2.spacing
                height: row2.height
                title: view.metrics.burnUp.title

                BurnUpChart {
                    width: parent.width
                    height: implicitHeight
                    model: view.model
                    figures: view.metrics.burnUp
                    hoverDay: view.hoverDay
                    onHoverMoved: (day) => view.hoverDay = day
                }
            }
            OverviewCard {
                id: whoCard
                objectName: "whoClosedCard"
                width: 280
                height: row2.height
                title: "Who closed the work"
                subtitle: view.metrics.whoClosed.subtitle

                WhoClosedList {
                    rows: view.metrics.whoClosed.rows
                }
            }
        }

        Row {
            id: row3
            width: parent.width
            height: Math.max(tokensCard.implicitHeight, expensiveCard.implicitHeight)
            spacing: 16

            OverviewCard {
                id: tokensCard
                objectName: "tokensCard"
                width: (row3.width - row3.spacing) / 2
                height: row3.height
                title: "Tokens per day"
                subtitle: "Measured from Claude Code sessions. Cursor isn\u2019t measurable."

                TokensChart {
                    width: parent.width
                    height: implicitHeight
                    model: view.model
                    figures: view.metrics.tokens
                    hoverDay: view.hoverTokenDay
                    onHoverMoved: (day) => view.hoverTokenDay = day
                }
            }
            OverviewCard {
                id: expensiveCard
                objectName: "expensiveCard"
                width: (row3.width - row3.spacing) / 2
                height: row3.height
                title: "Most expensive tasks"

                ExpensiveList {
                    figures: view.metrics.expensive
                }
            }
        }

        Row {
            id: row4
            width: parent.width
            height: Math.max(cycleCard.implicitHeight, milestonesCard.implicitHeight, wentCard.implicitHeight)
            spacing: 16

            readonly property real cardWidth: (width - 2 * spacing) / 3

            OverviewCard {
                id: cycleCard
                objectName: "cycleCard"
                width: row4.cardWidth
                height: row4.height
                title: "Cycle time"
                subtitle: view.metrics.cycle.subtitle

                CycleChart {
                    width: parent.width
                    height: implicitHeight
                    model: view.model
                    figures: view.metrics.cycle
                    hoverBucket: view.hoverBucket
                    onHoverMoved: (bucket) => view.hoverBucket = bucket
                }
            }
            OverviewCard {
                id: milestonesCard
                objectName: "milestonesCard"
                width: row4.cardWidth
                height: row4.height
                title: "Milestones"

                MilestoneList {
                    rows: view.metrics.milestones
                }
            }
            OverviewCard {
                id: wentCard
                objectName: "tokensWentCard"
                width: row4.cardWidth
                height: row4.height
                title: "Where tokens went"

                TokensWent {
                    figures: view.metrics.tokensWent
                    onAddRules: view.model.addAgentRulesNamed("claudeCode")
                }
            }
        }
    }
}
