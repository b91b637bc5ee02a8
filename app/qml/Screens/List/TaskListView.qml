import Tarnwick
import QtQuick
import QtQuick.Controls
import Tarnwick

// The cards as rows grouped by status (todo, in progress, in review, done,
// backlog), each group under its column header with its count. `rows` is a
// TaskListModel; the grouping is done there.
Rectangle {
    id: list

    required property TaskListModel listModel
    property bool showSeverity: false
    property TaskMenuActions menuActions: null

    signal rowTapped(string id)

    color: Palette.bgWindow

    ListView {
        id: view
        objectName: "taskList"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        topMargin: 20
        bottomMargin: 20
        clip: true
        model: list.listModel.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        section.property: "groupTitle"
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            id: header
            required property string section
            readonly property bool first: list.listModel.firstGroup === header.section
            width: view.width
            height: columnHeader.implicitHeight + 4 + (header.first ? 0 : 20)
            ColumnHeader {
                id: columnHeader
                objectName: "listHeader_" + header.section
                y: header.first ? 0 : 20
                title: header.section
                count: list.listModel.groupCounts[header.section] || 0
            }
        }

        delegate: Item {
            id: rowItem
            required property var model
            required property string id
            objectName: "listRow_" + rowItem.model.key
            width: view.width
            height: 45

            TaskListRow {
                width: parent.width
                height: 44
                card: rowItem.model
                showSeverity: list.showSeverity
            }
            Rectangle {
                y: 44
                width: parent.width
                height: 1
                color: Palette.lineSubtle
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: list.rowTapped(rowItem.id)
            }
            TaskMenuArea {
                card: ({ "id": rowItem.id, "key": rowItem.model.key })
                actions: list.menuActions
            }
        }
    }
}
