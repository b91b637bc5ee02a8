import QtQuick
import Tarnwick

// One trashed project: its prefix, name and deletion time, and "Restore".
// A project has no permanent delete here.
TrashRowFrame {
    id: projectRow

    required property AppModel appModel
    // The row's roles: id, name, prefix, deletedText. A removed row's
    // delegate is handed null on its way out.
    required property var row

    objectName: "trashProjectRow"
    key: projectRow.row?.prefix ?? ""
    name: projectRow.row?.name ?? ""
    deletedText: projectRow.row?.deletedText ?? ""

    SecondaryButton {
        objectName: "trashProjectRestore"
        title: "Restore"
        onClicked: projectRow.appModel.restoreTrashProject(projectRow.row.id)
    }
}
