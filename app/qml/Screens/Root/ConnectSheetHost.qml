pragma ComponentBehavior: Bound

import QtQuick
import Tarnwick

// The connect-agents sheet, over the welcome screen or the board window.
SheetHost {
    id: host

    required property AppModel model

    objectName: "connectSheet"
    open: host.model.connectOpen
    onDismissed: host.model.closeConnect()
    slotName: "connectSheetSlot"
    content: ConnectSheet {
        objectName: "connectSheetContent"
        rows: host.model.connectRows
        highlightedID: host.model.connectHighlightID
        testMessage: host.model.connectTestMessage
        onConnectAgent: id => host.model.connectAgent(id)
        onCopyConfig: host.model.copyAgentConfig()
        onAddRules: target => host.model.addAgentRulesNamed(target)
        onTest: host.model.testConnection()
        onDone: host.model.closeConnect()
    }
}
