import QtQuick
import Tarnwick

// What a card shows when it has nothing to draw.
Item {
    property alias text: label.text

    width: parent ? parent.width : 0
    height: Math.max(120, label.implicitHeight)

    StyledText {
        id: label
        objectName: "emptyHint"
        anchors.centerIn: parent
        width: parent.width
        textStyle: "small"
        color: Tones.inkTertiary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
