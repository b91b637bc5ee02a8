import QtQuick
import Tarnwick

// One trashed task or bug: restore it, or delete it for good once the person
// confirms. The confirmation belongs to the row and goes with it.
TrashRowFrame {
    id: trashRow

    required property AppModel appModel
    // The row's roles: id, key, title, deletedText. A removed row's delegate
    // is handed null on its way out.
    required property var row
    readonly property string rowKey: trashRow.row?.key ?? ""

    objectName: "trashRow"
    key: trashRow.rowKey
    name: trashRow.row?.title ?? ""
    deletedText: trashRow.row?.deletedText ?? ""

    SecondaryButton {
        objectName: "trashRestore"
        title: "Restore"
        onClicked: trashRow.appModel.restoreTrashTask(trashRow.row.id)
    }
    DestructiveButton {
        objectName: "trashPurge"
        title: "Delete permanently"
        onClicked: confirmPurge.open()
    }

    ConfirmDialog {
        id: confirmPurge
        objectName: "purgeDialog"
        title: SheetRules.purgeTitle(trashRow.rowKey)
        message: "This can't be undone."
        actionText: SheetRules.purgeButton(trashRow.rowKey)
        destructive: true
        cancelText: "Cancel"
        onConfirmed: trashRow.appModel.purgeTrashTask(trashRow.row.id)
    }
}
