import Tarnwick
import QtQuick
import QtQuick.Controls

// One card in a lane: the task card with its ring pulse, a click to open it,
// the context menu, dragging through the board's proxy, a drop target that
// puts a dropped card just before this one, and its peek popover.
Item {
    id: slot

    required property var card
    required property int ring
    required property int index
    // The board this card lies on (BoardColumns) and its lane's model.
    required property Item board
    required property QtObject laneCards
    required property string laneStatus

    readonly property string taskId: card.id
    readonly property bool dragging: drag.active
    // While it travels in from another lane the board draws it; once it has
    // left for another lane it is drawn there.
    property bool travelling: false
    property bool travelledAway: false

    objectName: "laneCard"
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: face.implicitHeight
    height: implicitHeight

    ListView.onAdd: slot.board.cardArrived(slot)
    ListView.onRemove: slot.board.cardLeft(slot)

    Item {
        anchors.fill: parent
        visible: !slot.travelling && !slot.travelledAway

        TaskCard {
            id: face
            anchors.fill: parent
            card: slot.card
            isSelected: slot.board.selectedId === slot.taskId
            opacity: slot.dragging ? 0.4 : 1
        }

        RingPulse {
            anchors.fill: parent
            hue: Palette.hex(slot.card.actor.hueHex)
            cornerRadius: 10
            trigger: slot.ring
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: slot.board.cardTapped(slot.taskId)
    }

    TaskMenuArea {
        card: slot.card
        actions: slot.board.menuActions
    }

    DragHandler {
        id: drag
        target: null
        onActiveChanged: {
            if (active)
                slot.board.beginDrag(slot, centroid.scenePosition);
            else
                slot.board.endDrag(slot);
        }
        onCentroidChanged: if (active) slot.board.moveDrag(centroid.scenePosition)
        onCanceled: slot.board.cancelDrag()
    }

    // Every card drag is taken here, this card's own too: a self-drop then
    // ends on the card and moves nothing instead of falling to the lane.
    DropArea {
        objectName: "cardDropArea"
        anchors.fill: parent
        keys: ["text/plain"]
        onEntered: drag => drag.accepted = drag.source !== null && drag.source.taskId !== undefined
        onDropped: drop => {
            const id = drop.source.taskId;
            drop.accept(Qt.MoveAction);
            const order = BoardRules.dropOntoCard(slot.board.model, slot.laneCards, slot.index, id);
            if (order !== undefined)
                slot.board.moveRequested(id, slot.laneStatus, order);
        }
    }

    Popup {
        id: peekPopup
        objectName: "taskPeek"
        x: slot.width + 6
        y: 0
        width: 280
        padding: 0
        visible: slot.board.peekId === slot.taskId
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onClosed: slot.board.peekClosed(slot.taskId)
        background: Rectangle {
            radius: 10
            color: Palette.bgCard
            border.width: 1
            border.color: Palette.lineStrong
        }
        contentItem: Loader {
            active: peekPopup.visible
            sourceComponent: TaskPeek {
                width: 280
                peek: BoardRules.peek(slot.board.model, slot.taskId)
            }
        }
    }
}
