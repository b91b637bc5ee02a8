pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick

// The project settings sheet over the board window.
SheetHost {
    id: host

    required property AppModel model

    objectName: "projectSettingsSheet"
    open: host.model.projectSettingsOpen
    onDismissed: host.model.projectSettingsOpen = false
    slotName: "projectSettingsSheetSlot"
    content: ProjectSettingsSheet {
        model: host.model
    }
}
