import QtQuick
import Tarnwick

// An item that shows one task's card and can be dragged through the board's
// CardDragProxy: the board's lane cards and the backlog's cards are both.
Item {
    // The card map (roles of BoardRows' cards).
    required property var card
    readonly property string taskId: card.id
}
