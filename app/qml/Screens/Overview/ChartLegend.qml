import QtQuick
import Tarnwick

// The legend under a chart: a colour dot and the series name per entry.
Row {
    // [{name, color}]
    property var entries: []

    spacing: 12

    Repeater {
        model: parent.entries

        Row {
            id: entry
            required property var modelData
            spacing: 5

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: entry.modelData.color
            }
            StyledText {
                objectName: "legendEntry"
                textStyle: "small"
                color: Tones.inkSecondary
                text: entry.modelData.name
            }
        }
    }
}
