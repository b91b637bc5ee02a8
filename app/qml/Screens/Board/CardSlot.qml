import QtQuick
import Tarnwick

// An item that shows one task's card and can be dragged through the board's
// CardDragProxy: the board's lane cards and the backlog's cards are both.
Item {
    // The card's role of BoardRows' cards.
    required property card card
    readonly property string taskId: card.id
}
