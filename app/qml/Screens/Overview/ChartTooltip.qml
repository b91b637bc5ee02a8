import QtQuick
import Tarnwick

// The hover read-out of a chart: its lines at their natural size on the card
// fill, with a soft shadow drawn as translucent rounded rectangles.
Item {
    id: tip

    property var lines: []

    implicitWidth: column.implicitWidth + 16
    implicitHeight: column.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight

    // Black at about 12 %, 3 down, spread as a 6-point blur would.
    Repeater {
        model: [{ "grow": 4, "alpha": 0.025 }, { "grow": 2.5, "alpha": 0.035 }, { "grow": 1, "alpha": 0.06 }]

        Rectangle {
            required property var modelData

            x: -modelData.grow
            y: 3 - modelData.grow
            width: (parent ? parent.width : 0) + 2 * modelData.grow
            height: (parent ? parent.height : 0) + 2 * modelData.grow
            radius: 8 + modelData.grow
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Tones.bgCard
        border.width: 1
        border.color: Tones.lineStrong
    }
    Column {
        id: column
        x: 8
        y: 4
        spacing: 1

        Repeater {
            model: tip.lines

            StyledText {
                required property var modelData
                objectName: "tooltipLine"
                textStyle: "small"
                text: modelData
            }
        }
    }
}
