pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// The five key figures side by side, split by hairlines inside one rounded
// outline. Every cell keeps three lines so the cells stay equally tall.
Rectangle {
    id: strip

    // [{value, label, note}]
    property var cells: []

    implicitHeight: row.implicitHeight
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: Tones.lineStrong

    Row {
        id: row
        width: parent.width

        Repeater {
            model: strip.cells

            Row {
                id: slot
                required property overviewKpi modelData
                required property int index

                readonly property real cellWidth: (strip.width - (strip.cells.length - 1)) / Math.max(1, strip.cells.length)

                Rectangle {
                    objectName: "kpiDivider"
                    visible: slot.index > 0
                    width: 1
                    height: cell.height
                    color: Tones.lineStrong
                }
                Column {
                    id: cell
                    objectName: "kpiCell"
                    width: slot.cellWidth
                    padding: 16
                    spacing: 2

                    Text {
                        objectName: "kpiValue"
                        width: slot.cellWidth - 32
                        text: slot.modelData.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tones.inkPrimary
                        font.family: Type.ui.family
                        font.pixelSize: 26
                        font.weight: Font.DemiBold
                    }
                    StyledText {
                        objectName: "kpiLabel"
                        width: slot.cellWidth - 32
                        textStyle: "small"
                        color: Tones.inkSecondary
                        text: slot.modelData.label
                        elide: Text.ElideRight
                    }
                    StyledText {
                        objectName: "kpiNote"
                        width: slot.cellWidth - 32
                        textStyle: "small"
                        color: Tones.inkTertiary
                        text: slot.modelData.note
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
