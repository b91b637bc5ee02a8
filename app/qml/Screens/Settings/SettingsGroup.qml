import QtQuick
import Tarnwick

// One group of a settings form: an optional header above a rounded box whose
// rows are separated by hairlines, and an optional footer below it.
Column {
    id: group

    property string header
    property string footer
    default property alias rows: box.data

    width: parent ? parent.width : 460
    spacing: 6

    StyledText {
        visible: group.header !== ""
        x: 8
        textStyle: "uiMedium"
        text: group.header
        color: Tones.inkSecondary
    }

    Rectangle {
        width: group.width
        height: box.implicitHeight
        radius: 8
        color: Tones.bgCard
        border.width: 1
        border.color: Tones.lineSubtle

        Column {
            id: box
            width: parent.width
        }
    }

    StyledText {
        objectName: "groupFooter"
        visible: group.footer !== ""
        x: 8
        width: group.width - 16
        textStyle: "small"
        wrapMode: Text.WordWrap
        text: group.footer
        color: Tones.inkSecondary
    }
}
