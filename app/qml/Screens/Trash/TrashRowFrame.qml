import QtQuick
import QtQuick.Layouts
import Tarnwick

// The layout both trash rows share: the key (or prefix) in mono, the name
// over "Deleted <when>", then the row's buttons, with a hairline along the
// bottom edge.
Item {
    id: frame

    property string key
    property string name
    property string deletedText
    default property alias buttons: buttonRow.data

    implicitHeight: line.implicitHeight + 16

    RowLayout {
        id: line
        x: 0
        width: frame.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Text {
            objectName: "trashRowKey"
            text: frame.key
            textFormat: Text.PlainText
            font: Type.mono
            color: Tones.inkTertiary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "trashRowName"
                Layout.fillWidth: true
                text: frame.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Type.ui
                color: Tones.inkPrimary
            }
            Text {
                objectName: "trashRowDeleted"
                Layout.fillWidth: true
                text: SheetRules.deletedLine(frame.deletedText)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Type.small
                color: Tones.inkTertiary
            }
        }
        RowLayout {
            id: buttonRow
            Layout.leftMargin: 0
            spacing: 12
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Tones.lineSubtle
    }
}
