import QtQuick
import QtCharts
import Tarnwick

// Tasks created and completed up to each day, the open work shaded between
// them, the last totals at the line ends, and a read-out of the hovered day.
Item {
    id: root

    required property AppModel model
    // The burn-up part of the overview figures (see OverviewMap).
    property var figures: ({})
    property string hoverDay
    signal hoverMoved(string day)

    readonly property int count: figures.days ? figures.days.length : 0
    readonly property var readout: {
        root.figures;
        return OverviewScreen.burnReadout(root.model, root.hoverDay);
    }

    implicitHeight: 180

    // The value axis takes its range and interval together (see
    // OverviewSeries.setValueAxis), never through two bindings.
    function fill() {
        OverviewSeries.setValueAxis(axisY, figures.yMax || 1, figures.yStep || 1);
        OverviewSeries.fillLine(createdLine, figures.created || []);
        OverviewSeries.fillLine(completedLine, figures.completed || []);
        OverviewSeries.fillLine(areaUpper, figures.created || []);
        OverviewSeries.fillLine(areaLower, figures.completed || []);
    }
    onFiguresChanged: fill()
    Component.onCompleted: fill()

    ChartView {
        id: chart
        objectName: "burnUpChart"
        x: -8
        width: parent.width + 8
        height: parent.height - legend.height - 12
        legend.visible: false
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        backgroundRoundness: 0
        dropShadowEnabled: false
        antialiasing: true
        margins.left: 0
        margins.top: 6
        margins.right: 34
        margins.bottom: 24

        ValueAxis {
            id: axisX
            min: 0
            max: Math.max(1, root.count - 1)
            labelsVisible: false
            gridVisible: false
            lineVisible: false
            minorGridVisible: false
        }
        ValueAxis {
            id: axisY
            min: 0
            max: 1
            labelFormat: "%d"
            labelsFont: Type.small
            labelsColor: Tones.inkTertiary
            gridLineColor: Tones.lineSubtle
            lineVisible: false
        }
        AreaSeries {
            axisX: axisX
            axisY: axisY
            color: Qt.rgba(Tones.inkTertiary.r, Tones.inkTertiary.g, Tones.inkTertiary.b, 0.12)
            borderWidth: 0
            borderColor: "transparent"
            upperSeries: LineSeries { id: areaUpper }
            lowerSeries: LineSeries { id: areaLower }
        }
        LineSeries {
            id: createdLine
            name: "Created"
            axisX: axisX
            axisY: axisY
            color: Tones.inkTertiary
            width: 2
        }
        LineSeries {
            id: completedLine
            name: "Completed"
            axisX: axisX
            axisY: axisY
            color: Tones.inkPrimary
            width: 2
        }
    }

    // Day labels under the plot.
    Repeater {
        model: root.figures.ticks || []

        StyledText {
            required property var modelData
            objectName: "burnUpTick"
            textStyle: "small"
            color: Tones.inkTertiary
            text: modelData.label
            x: chart.x + OverviewScreen.pointX(chart.plotArea.x, chart.plotArea.width, modelData.index, root.count)
               - width / 2
            // Clear of the value axis's "0" beside the plot's corner.
            y: chart.y + chart.plotArea.y + chart.plotArea.height + 8
        }
    }

    // The last day's totals, 4 points after the line ends.
    Repeater {
        model: root.count > 0 ? [{ "text": root.figures.endCreated, "value": root.figures.created[root.count - 1], "color": Tones.inkTertiary, "name": "endCreated" },
                                 { "text": root.figures.endCompleted, "value": root.figures.completed[root.count - 1], "color": Tones.inkPrimary, "name": "endCompleted" }] : []

        StyledText {
            required property var modelData
            objectName: modelData.name
            textStyle: "small"
            color: modelData.color
            text: modelData.text
            readonly property point at: Qt.point(OverviewScreen.pointX(chart.plotArea.x, chart.plotArea.width, root.count - 1, root.count),
                                                 OverviewScreen.valueY(chart.plotArea.y, chart.plotArea.height,
                                                                       modelData.value, root.figures.yMax || 1))
            x: chart.x + at.x + 4
            y: chart.y + at.y - height / 2
        }
    }

    MouseArea {
        objectName: "burnUpHover"
        x: chart.x + chart.plotArea.x
        y: chart.y + chart.plotArea.y
        width: chart.plotArea.width
        height: chart.plotArea.height
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onPositionChanged: (mouse) => {
            const value = chart.mapToValue(Qt.point(mouse.x + chart.plotArea.x, mouse.y + chart.plotArea.y), createdLine);
            root.hoverMoved(OverviewScreen.burnDayAt(root.model, value.x));
        }
        onExited: root.hoverMoved("")
    }

    HoverMarks {
        chart: chart
        series: createdLine
        readout: root.readout
        figures: root.figures
    }

    ChartLegend {
        id: legend
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        entries: [{ "name": "Created", "color": Tones.inkTertiary }, { "name": "Completed", "color": Tones.inkPrimary }]
    }
}
