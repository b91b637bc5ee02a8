import QtQuick
import QtCharts
import Tarnwick

// Tokens per day, stacked: spent on a task at the base, unattributed on top;
// our own day and amount labels, and a read-out of the hovered day.
Item {
    id: root

    required property AppModel model
    // The tokens part of the overview figures (see OverviewMap).
    property var figures: ({})
    property string hoverDay
    signal hoverMoved(string day)

    readonly property var readout: {
        root.figures;
        return OverviewScreen.tokenReadout(root.model, root.hoverDay);
    }

    implicitHeight: 180

    readonly property int dayCount: figures.days ? figures.days.length : 0

    // The value axis takes its range and interval together (see
    // OverviewSeries.setValueAxis), never through two bindings.
    function fill() {
        OverviewSeries.setValueAxis(axisY, figures.yMax || 1, figures.yStep || 1);
        OverviewSeries.fillBars(onTaskSet, figures.onTask || []);
        OverviewSeries.fillBars(unattributedSet, figures.unattributed || []);
    }
    onFiguresChanged: fill()
    Component.onCompleted: fill()

    ChartView {
        id: chart
        objectName: "tokensChart"
        x: 0
        width: parent.width
        height: parent.height - legend.height - 12
        legend.visible: false
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        backgroundRoundness: 0
        dropShadowEnabled: false
        antialiasing: true
        margins.left: 36
        margins.top: 6
        margins.right: 14
        margins.bottom: 20

        BarCategoryAxis {
            id: axisX
            categories: root.figures.days || []
            labelsVisible: false
            gridVisible: false
            lineVisible: false
        }
        ValueAxis {
            id: axisY
            min: 0
            max: 1
            labelsVisible: false
            gridLineColor: Tones.lineSubtle
            lineVisible: false
        }
        StackedBarSeries {
            id: bars
            axisX: axisX
            axisY: axisY
            barWidth: 0.7

            BarSet {
                id: onTaskSet
                label: "On a task"
                color: ActorPalette.claudeCodeChart
                borderColor: "transparent"
                borderWidth: 0
            }
            BarSet {
                id: unattributedSet
                label: "Unattributed"
                color: ActorPalette.youChart
                borderColor: "transparent"
                borderWidth: 0
            }
        }
    }

    // Amount labels at the leading edge, day labels under the plot.
    Repeater {
        model: root.figures.yTicks || []

        StyledText {
            required property var modelData
            objectName: "tokensValueTick"
            textStyle: "small"
            color: Tones.inkTertiary
            text: modelData.label
            x: chart.x + chart.plotArea.x - width - 6
            y: chart.y + OverviewScreen.valueY(chart.plotArea.y, chart.plotArea.height, modelData.value,
                                               root.figures.yMax || 1) - height / 2
        }
    }
    Repeater {
        model: root.figures.ticks || []

        StyledText {
            required property var modelData
            objectName: "tokensDayTick"
            textStyle: "small"
            color: Tones.inkTertiary
            text: modelData.label
            x: chart.x + OverviewScreen.bandCentre(chart.plotArea.x, chart.plotArea.width, modelData.index,
                                                   root.dayCount) - width / 2
            y: chart.y + chart.plotArea.y + chart.plotArea.height + 4
        }
    }

    MouseArea {
        objectName: "tokensHover"
        x: chart.x + chart.plotArea.x
        y: chart.y + chart.plotArea.y
        width: chart.plotArea.width
        height: chart.plotArea.height
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onPositionChanged: (mouse) => {
            const value = chart.mapToValue(Qt.point(mouse.x + chart.plotArea.x, mouse.y + chart.plotArea.y), bars);
            root.hoverMoved(OverviewScreen.tokenDayAt(root.model, value.x));
        }
        onExited: root.hoverMoved("")
    }

    HoverMarks {
        chart: chart
        series: bars
        readout: root.readout
        figures: root.figures
    }

    ChartLegend {
        id: legend
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        entries: [{ "name": "On a task", "color": ActorPalette.claudeCodeChart }, { "name": "Unattributed", "color": ActorPalette.youChart }]
    }
}
