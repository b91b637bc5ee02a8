import QtQuick
import Tarnwick

// The Board tab: the statistics strip over the lanes, with the first-run
// guide above the lanes while the project has no tasks. Wires the lanes'
// signals to the model.
Rectangle {
    id: content

    required property AppModel model
    property TaskMenuActions menuActions: null

    readonly property boardHeaderValue header: model.boardHeader

    objectName: "boardMainContent"
    color: Tones.bgBoard

    Rectangle {
        id: strip
        width: parent.width
        height: stats.implicitHeight
        color: Tones.bgWindow

        StatsStrip {
            id: stats
            width: parent.width
            openCount: content.header.openCount
            inProgressCount: content.header.inProgressCount
            openBugCount: content.header.openBugCount
            summary: content.header.closedThisWeekSummary
            tokensSummary: content.header.weekTokensSummary
            showsSummary: content.header.hasTasks
        }
    }

    BoardColumns {
        id: columns
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: content.model
        menuActions: content.menuActions
        // No guide before a board is loaded.
        showGuide: content.header.valid && !content.header.hasTasks
        onCardTapped: id => content.model.openTask(id)
        onMoveRequested: (id, status, sortOrder) => content.model.moveCard(id, status, sortOrder)
        onSelectMove: direction => {
            if (direction === "up")
                content.model.moveSelectionUp();
            else if (direction === "down")
                content.model.moveSelectionDown();
            else if (direction === "left")
                content.model.moveSelectionLeft();
            else
                content.model.moveSelectionRight();
        }
        onActivateSelected: content.model.openSelectedCard()
        onConnectRequested: content.model.openConnect()
        onCopyRequested: content.model.copySetupPrompt()
    }
}
