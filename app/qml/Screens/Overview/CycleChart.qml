import QtQuick
import QtCharts
import Tarnwick

// Tasks completed in the window by how long they took, one bar per bucket,
// and a read-out of the hovered bucket.
Item {
    id: root

    required property AppModel model
    // The cycle part of the overview figures (see OverviewMap).
    property var figures: ({})
    property string hoverBucket
    signal hoverMoved(string bucket)

    readonly property var readout: {
        root.figures;
        return OverviewScreen.cycleReadout(root.model, root.hoverBucket);
    }

    implicitHeight: 160

    // The value axis takes its range and interval together (see
    // OverviewSeries.setValueAxis), never through two bindings.
    function fill() {
        OverviewSeries.setValueAxis(axisY, figures.yMax || 1, figures.yStep || 1);
        OverviewSeries.fillBars(countSet, figures.counts || []);
    }
    onFiguresChanged: fill()
    Component.onCompleted: fill()

    ChartView {
        id: chart
        objectName: "cycleChart"
        anchors.fill: parent
        legend.visible: false
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        backgroundRoundness: 0
        dropShadowEnabled: false
        antialiasing: true
        margins.left: 0
        margins.top: 6
        margins.right: 0
        margins.bottom: 0

        BarCategoryAxis {
            id: axisX
            categories: root.figures.axisLabels || []
            // A bucket's label reads whole ("4h–1d"), also when the chart is
            // narrow: the labels may come closer than their categories.
            truncateLabels: false
            labelsFont: Type.small
            labelsColor: Tones.inkTertiary
            gridVisible: false
            lineVisible: false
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
        BarSeries {
            id: bars
            axisX: axisX
            axisY: axisY

            BarSet {
                id: countSet
                label: "Tasks"
                color: Tones.inkSecondary
                borderColor: "transparent"
                borderWidth: 0
            }
        }
    }

    MouseArea {
        objectName: "cycleHover"
        x: chart.plotArea.x
        y: chart.plotArea.y
        width: chart.plotArea.width
        height: chart.plotArea.height
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onPositionChanged: (mouse) => {
            const value = chart.mapToValue(Qt.point(mouse.x + chart.plotArea.x, mouse.y + chart.plotArea.y), bars);
            root.hoverMoved(OverviewScreen.bucketAt(root.model, value.x));
        }
        onExited: root.hoverMoved("")
    }

    HoverMarks {
        chart: chart
        series: bars
        readout: root.readout
        figures: root.figures
    }
}
