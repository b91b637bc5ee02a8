pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// Who closed how many tasks this week: one coloured segment per actor in a
// thin bar, and a legend of names and counts below it. `closed` is the value
// of ComponentVariants::closed.
Column {
    id: root

    required property closedBarValue closed
    readonly property var segments: root.closed.segments
    readonly property var widths: Views.closedSegmentWidths(root.segments.map(s => s.count), root.width)

    spacing: 10

    Text {
        id: heading
        text: "Closed this week"
        font.family: Type.meta.family
        font.pointSize: Type.meta.pointSize
        font.weight: Font.DemiBold
        color: Tones.inkPrimary
    }

    // Rounded ends come from the first and last segments' own corners,
    // which stand in for clipping the bar to a rounded outline.
    Item {
        objectName: "closedBar"
        visible: root.closed.total > 0
        width: root.width
        height: 6
        Accessible.ignored: true
        Row {
            spacing: 2
            Repeater {
                model: root.segments
                delegate: Item {
                    required property closedBarSegmentValue modelData
                    required property int index
                    objectName: "closedSegment"
                    width: root.widths[index] ?? 0
                    height: 6
                    clip: true
                    Rectangle {
                        readonly property bool first: parent.index === 0
                        readonly property bool last: parent.index === root.segments.length - 1
                        // Squared on the inner side, rounded where the bar ends.
                        x: first ? 0 : -3
                        width: parent.width + (first ? 0 : 3) + (last ? 0 : 3)
                        height: 6
                        radius: 3
                        color: Tones.hex(parent.modelData.actor.hueHex)
                    }
                }
            }
        }
    }

    // Long names end in "…" at the bar's end instead of running out of it;
    // a legend that starts past the end is not drawn.
    Row {
        id: legend
        objectName: "closedLegend"
        visible: root.closed.total > 0
        width: root.width
        spacing: 14
        clip: true
        Repeater {
            model: root.segments
            delegate: Text {
                required property closedBarSegmentValue modelData
                objectName: "closedLegendEntry"
                width: Math.max(0, Math.min(implicitWidth, legend.width - x))
                opacity: width >= 12 ? 1 : 0
                text: modelData.legend
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Type.small
                color: Tones.inkSecondary
            }
        }
    }

    Rectangle {
        objectName: "closedEmptyBar"
        visible: root.closed.valid && root.closed.total <= 0
        width: root.width
        height: 6
        radius: 3
        color: Tones.fillChip
        Accessible.ignored: true
    }

    Text {
        objectName: "closedEmpty"
        visible: root.closed.valid && root.closed.total <= 0
        text: "Nothing closed yet"
        font: Type.small
        color: Tones.inkTertiary
    }
}
