import QtQuick
import Tarnwick

// A thin track with a filled part; the fraction is clamped to 0…1.
Item {
    id: bar

    property real fraction: 0
    property color tint: Tones.buttonPrimary

    implicitHeight: 3
    implicitWidth: 100

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: Tones.fillChip
    }
    Rectangle {
        objectName: "fill"
        height: parent.height
        width: Ui.progressFill(bar.width, bar.fraction)
        visible: width > 0
        radius: height / 2
        color: bar.tint
    }
}
