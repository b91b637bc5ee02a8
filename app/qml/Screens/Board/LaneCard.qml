pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// One card in a lane: the task card with its ring pulse, a click to open it,
// the context menu, dragging through the board's proxy, a drop target that
// puts a dropped card just before this one, and its peek popover.
CardSlot {
    id: slot

    required property int ring
    required property int index
    // The board this card lies on and its lane's model.
    required property BoardSurface board
    required property KeyedListModel laneCards
    required property string laneStatus

    readonly property bool dragging: drag.active
    // While it travels in from another lane the board draws it; once it has
    // left for another lane it is drawn there.
    property bool travelling: false
    property bool travelledAway: false

    objectName: "laneCard"
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: face.implicitHeight
    height: implicitHeight

    // The lane puts the card at its true place at once, every time: a list
    // transition would fix the place it goes to when it starts, and a card
    // above that grows or shrinks meanwhile (a retitle, a reflow) would leave
    // this one where that place was, over or apart from its neighbour. What
    // moves is only the drawn card: it starts where it was shown and glides
    // to its place, and a new place on the way turns it there.
    property real glide: 0
    property real shownY: 0
    property bool placed: false
    property bool leaving: false
    // The list places a new card in the same pass that makes it; from the
    // next turn of the event loop on, a new place is a move. (A timer of the
    // card's own: a deferred call would still run after the card is gone.)
    Timer {
        interval: 0
        running: true
        onTriggered: {
            slot.shownY = slot.y;
            slot.placed = true;
        }
    }
    onYChanged: {
        // An open menu would travel with the card and put its entries under
        // a click meant for where they were.
        if (placed)
            menuArea.closeMenu();
        if (placed && !leaving) {
            glide += shownY - y;
            if (glider === null)
                glider = gliderComponent.createObject(slot) as NumberAnimation;
            glider.restart();
        }
        shownY = y;
    }
    // The card's animations are made when it first moves or enters: a board
    // appears with many cards that do neither.
    property NumberAnimation glider: null
    Component {
        id: gliderComponent
        NumberAnimation {
            target: slot
            property: "glide"
            to: 0
            duration: slot.board.motion.duration
            easing: slot.board.motion.easing
        }
    }

    // Entering: from transparent, 95 % size and 6 px higher (faded in only
    // under reduced motion), on the drawn card too.
    property ParallelAnimation entering: null
    Component {
        id: enteringComponent
        ParallelAnimation {
            NumberAnimation {
                target: shown
                property: "opacity"
                from: 0
                to: 1
                duration: slot.board.motion.duration
                easing: slot.board.motion.easing
            }
            NumberAnimation {
                target: shown
                property: "scale"
                from: slot.board.reduced ? 1 : 0.95
                to: 1
                duration: slot.board.motion.duration
                easing: slot.board.motion.easing
            }
            NumberAnimation {
                target: shown
                property: "lift"
                from: slot.board.reduced ? 0 : -6
                to: 0
                duration: slot.board.motion.duration
                easing: slot.board.motion.easing
            }
        }
    }

    ListView.onAdd: {
        if (entering === null)
            entering = enteringComponent.createObject(slot) as ParallelAnimation;
        entering.restart();
        slot.board.cardArrived(slot);
    }
    ListView.onRemove: {
        menuArea.closeMenu();
        leaving = true;
        slot.board.cardLeft(slot);
    }

    // Text drawn under a scale that changes every frame leaves the glyph
    // caches of its font behind, and text drawn afterwards at full size comes
    // out a shade different: while a card grows or shrinks it is drawn at
    // full size into a layer, and the layer is scaled.
    layer.enabled: leaving && !board.reduced

    Item {
        id: shown
        objectName: "laneCardFace"
        property real lift: 0
        y: slot.glide + lift
        width: parent.width
        height: parent.height
        visible: !slot.travelling && !slot.travelledAway
        layer.enabled: slot.entering !== null && slot.entering.running && !slot.board.reduced

        TaskCard {
            id: face
            anchors.fill: parent
            card: slot.card
            isSelected: slot.board.selectedId === slot.taskId
            opacity: slot.dragging ? 0.4 : 1
        }

        // The ring pulse is made when the card first rings (below).
    }

    // Most cards never ring while they are shown: the pulse is made at the
    // card's first ring after it was made, and flashes at each one from then.
    property RingPulse pulse: null
    property bool made: false
    onRingChanged: {
        if (!made)
            return;
        if (pulse === null) {
            pulse = pulseComponent.createObject(shown) as RingPulse;
            pulse.play();
        }
    }
    Component {
        id: pulseComponent
        RingPulse {
            anchors.fill: parent
            hue: Tones.hex(slot.card.actor.hueHex)
            cornerRadius: 10
            trigger: slot.ring
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: slot.board.cardTapped(slot.taskId)
    }

    // Opens the card's context menu from the keyboard.
    function openMenu() { menuArea.openFromKeys(); }

    TaskMenuArea {
        id: menuArea
        objectName: "cardMenuArea"
        card: slot.card
        actions: slot.board.menuActions
        // The board's keys work again once the menu is gone.
        onMenuClosed: if (slot.board.visible) slot.board.forceActiveFocus()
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

    // The peek is made the first time this card is asked for one: a board
    // of many cards would otherwise make a popup, its background and its
    // loader for every card as the board appears. Once made it stays, and
    // shows while the board's peek is this card.
    readonly property bool peeked: board.peekId === taskId
    property Popup peek: null
    function makePeek() {
        if (peeked && peek === null)
            peek = peekComponent.createObject(slot) as Popup;
    }
    onPeekedChanged: makePeek()
    // A card made while its task is peeked (a lane scrolled to it) shows it.
    Component.onCompleted: {
        made = true;
        makePeek();
    }

    Component {
        id: peekComponent
        Popup {
            id: peekPopup
            objectName: "taskPeek"
            x: slot.width + 6
            y: 0
            width: 280
            padding: 0
            visible: slot.peeked
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            onClosed: slot.board.peekClosed(slot.taskId)
            background: Rectangle {
                radius: 10
                color: Tones.bgCard
                border.width: 1
                border.color: Tones.lineStrong
            }
            // The peek is made from the task as it is each time it opens.
            contentItem: FileLoader {
                function values(): var {
                    return {
                        "width": 280,
                        "peek": BoardRules.peek(slot.board.model, slot.taskId)
                    };
                }

                wanted: peekPopup.visible
                file: Qt.resolvedUrl("TaskPeek.qml")
            }
        }
    }
}
