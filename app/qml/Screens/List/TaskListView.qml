import QtQuick
import QtQuick.Controls.Basic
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

    color: Tones.bgWindow

    TaskListRows {
        id: view
        objectName: "taskList"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        topMargin: 20
        bottomMargin: 20
        clip: true
        listModel: list.listModel
        showSeverity: list.showSeverity
        menuActions: list.menuActions
        onRowTapped: id => list.rowTapped(id)
        model: list.listModel.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        section.property: "groupTitle"
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            id: header
            required property string section
            readonly property TaskListRows rows: header.ListView.view as TaskListRows
            readonly property bool first: header.rows !== null && header.rows.listModel.firstGroup === header.section
            width: header.rows ? header.rows.width : 0
            height: columnHeader.implicitHeight + 4 + (header.first ? 0 : 20)
            ColumnHeader {
                id: columnHeader
                objectName: "listHeader_" + header.section
                y: header.first ? 0 : 20
                title: header.section
                count: header.rows ? header.rows.listModel.groupCounts[header.section] || 0 : 0
            }
        }

        delegate: Item {
            id: rowItem
            required property card card
            required property string id
            readonly property TaskListRows rows: rowItem.ListView.view as TaskListRows
            objectName: "listRow_" + rowItem.card.key
            width: rowItem.rows ? rowItem.rows.width : 0
            height: 45

            TaskListRow {
                width: parent.width
                height: 44
                card: rowItem.card
                showSeverity: rowItem.rows ? rowItem.rows.showSeverity : false
            }
            Rectangle {
                y: 44
                width: parent.width
                height: 1
                color: Tones.lineSubtle
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: rowItem.rows.rowTapped(rowItem.id)
            }
            TaskMenuArea {
                card: rowItem.card
                actions: rowItem.rows ? rowItem.rows.menuActions : null
            }
        }
    }
}
