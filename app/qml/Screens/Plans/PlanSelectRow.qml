import QtQuick
import Tarnwick

// One plan or milestone in the plans tab's list: its title over "3 of 8
// done" and the token summary; the whole row is clickable, and the row of
// the page being shown is filled.
Item {
    id: row

    property string title
    property string subtitle
    property string usageSummary
    property bool selected: false

    signal activated

    implicitHeight: column.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: row.title

    Rectangle {
        objectName: "selection"
        anchors.fill: parent
        radius: 7
        color: row.selected ? Tones.fillChip : "transparent"
    }

    Column {
        id: column
        x: 8
        y: 6
        width: row.width - 16
        spacing: 4

        Text {
            objectName: "planRowTitle"
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: row.selected ? Type.sidebarItemSelected : Type.sidebarItem
            color: row.selected ? Tones.inkPrimary : Tones.inkSecondary
        }
        Row {
            spacing: 8
            Text {
                objectName: "planRowSubtitle"
                textFormat: Text.PlainText
                text: row.subtitle
                font: Type.small
                color: Tones.inkTertiary
            }
            Text {
                visible: row.usageSummary !== ""
                text: "\u00b7"
                font: Type.small
                color: Tones.inkTertiary
            }
            Text {
                objectName: "planRowUsage"
                visible: row.usageSummary !== ""
                textFormat: Text.PlainText
                text: row.usageSummary
                font: Type.small
                color: Tones.inkTertiary
            }
        }
    }

    TapHandler {
        onTapped: row.activated()
    }
}
