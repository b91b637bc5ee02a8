import QtQuick
import Tarnwick

// The title of a board column or list section with its card count beside it.
Item {
    id: root

    property string title
    property int count: 0

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight

    Row {
        id: row
        x: 4
        spacing: 8
        Text {
            objectName: "columnTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font: Type.columnHeader
            color: Tones.inkPrimary
        }
        Text {
            objectName: "columnCount"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.count
            font: Type.meta
            color: Tones.inkSecondary
        }
    }
}
