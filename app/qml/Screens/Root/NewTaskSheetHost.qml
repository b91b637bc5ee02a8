pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The new task or bug sheet over the board window.
SheetHost {
    id: host

    required property AppModel model

    objectName: "newTaskSheet"
    open: host.model.createSheet >= 0
    onDismissed: host.model.cancelCreate()
    // The sheet closes only through its receiver, "Cancel" or Escape (the
    // same cancel): a click beside it must not throw a draft away.
    closePolicy: Popup.CloseOnEscape
    slotName: "newTaskSheetSlot"
    content: NewTaskSheet {
        objectName: "newTaskSheetContent"
        kind: host.model.createSheet === 1 ? "bug" : "task"
        onCreateTask: (title, priority, type, description, criteria, status) =>
                      host.model.createTask(title, priority, type, description, criteria, status)
        onCreateBug: (title, severity, details, priority) =>
                     host.model.createBugText(title, severity, details, priority)
        onCancel: host.model.cancelCreate()
    }
}
