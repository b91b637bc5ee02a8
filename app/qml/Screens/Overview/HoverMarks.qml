import QtQuick
import QtCharts
import Tarnwick

// The hovered day or bucket of a chart: a rule over the plot's whole height
// and the tooltip at the plot's top, moved sideways to stay inside the chart.
Item {
    id: marks

    required property ChartView chart
    required property AbstractSeries series
    // {index, lines} from C++, or null when nothing is hovered.
    property var readout: null
    // Read again whenever the chart's figures change.
    property var figures: null

    anchors.fill: chart
    visible: readout !== null && readout !== undefined

    readonly property real ruleX: {
        marks.figures;
        chart.plotArea;
        return visible ? chart.mapToPosition(Qt.point(readout.index, 0), series).x : 0;
    }

    Rectangle {
        objectName: "hoverRule"
        x: Math.round(marks.ruleX)
        y: marks.chart.plotArea.y
        width: 1
        height: marks.chart.plotArea.height
        color: Tones.lineStrong
    }
    ChartTooltip {
        objectName: "hoverTooltip"
        lines: marks.visible ? marks.readout.lines : []
        x: OverviewScreen.tooltipX(marks.ruleX, width, marks.width)
        // Inside the plot's top, clear of the card's title line above it.
        y: marks.chart.plotArea.y + 4
        z: 2
    }
}
