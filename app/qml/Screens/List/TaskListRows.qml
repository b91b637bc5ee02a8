import Tarnwick
import QtQuick

// The list view of TaskListView with what its row and section delegates read
// from their owner. The delegates reach it through their `ListView.view`
// (section headers have no other way to their list: they are made outside
// the rows and get only their section's title).
ListView {
    required property TaskListModel listModel
    property bool showSeverity: false
    property TaskMenuActions menuActions: null

    signal rowTapped(string id)
}
