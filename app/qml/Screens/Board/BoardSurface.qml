import QtQuick
import Tarnwick

// What the lanes and cards of the live board read and call on it. The board
// (BoardColumns) is one; lanes and cards name this type rather than the board
// itself, which makes them.
FocusScope {
    id: surface

    // The application model: columns, selectedCardID, boardMotion.
    required property AppModel model
    property TaskMenuActions menuActions: null

    property string peekId: ""
    readonly property string selectedId: surface.model.selectedCardID
    readonly property bool reduced: surface.model.boardMotion === "reduced"
    readonly property motionToken motion: surface.reduced ? Motion.reduced
                                                  : (surface.model.boardMotion === "tarn" ? Motion.tarn : Motion.land)

    // The part of the board in view, in the scrolled content's coordinates,
    // and where the lanes start in it: a lane makes only the cards in view.
    property real viewTop: 0
    property real viewHeight: 0
    property real lanesTop: 0

    signal cardTapped(string id)
    signal moveRequested(string id, string status, real sortOrder)

    // A card tells the board as it leaves its lane, arrives in one, and is
    // dragged; a peek tells it when it closed. The board defines these.
    function cardLeft(slot) {}
    function cardArrived(slot) {}
    function peekClosed(id: string) {}
    function beginDrag(card, scenePoint: point) {}
    function moveDrag(scenePoint: point) {}
    function endDrag(card) {}
    function cancelDrag() {}
}
