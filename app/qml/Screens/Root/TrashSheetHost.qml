pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick

// The trash sheet over the board window.
SheetHost {
    id: host

    required property AppModel model

    objectName: "trashSheet"
    open: host.model.trashOpen
    onDismissed: host.model.trashOpen = false
    slotName: "trashSheetSlot"
    content: TrashSheet {
        model: host.model
    }
}
