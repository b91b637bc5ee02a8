import QtQuick
import Tarnwick

// One row of a settings group: the label on the left, the control on the
// right, and a hairline above it unless it is the group's first row.
Item {
    id: row

    property string label
    property color labelColor: Tones.inkPrimary
    property bool firstInGroup: false
    default property alias control: slot.data

    width: parent ? parent.width : 460
    implicitHeight: Math.max(40, slot.childrenRect.height + 16)

    Rectangle {
        visible: !row.firstInGroup
        x: 12
        width: row.width - 24
        height: 1
        color: Tones.lineSubtle
    }

    StyledText {
        visible: row.label !== ""
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - slot.childrenRect.width - 36
        textStyle: "ui"
        elide: Text.ElideRight
        text: row.label
        color: row.labelColor
    }

    Item {
        id: slot
        // A row without a label holds a button at the leading edge.
        x: row.label === "" ? 12 : row.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
