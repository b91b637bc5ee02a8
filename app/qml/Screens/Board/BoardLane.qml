pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// One lane of the board: its header, its cards top to bottom, and a drop
// target behind the cards that puts a dropped card after the last one.
Rectangle {
    id: lane

    required property string status
    required property string title
    required property int count
    required property KeyedListModel cards
    required property BoardSurface board
    required property real laneWidth
    required property real laneHeight

    objectName: "lane_" + status
    width: laneWidth
    height: Math.max(laneHeight, column.implicitHeight)
    radius: 10
    color: Tones.laneFill

    DropArea {
        objectName: "laneDropArea"
        anchors.fill: parent
        keys: ["text/plain"]
        onEntered: drag => drag.accepted = drag.source !== null && drag.source.taskId !== undefined
        onDropped: drop => {
            const id = drop.source.taskId;
            drop.accept(Qt.MoveAction);
            // The card under the pointer may be the dragged card itself, whose
            // own drop target is skipped while it is the drag's source: a
            // drop onto itself moves nothing.
            const own = lane.mapToItem(drop.source, drop.x, drop.y);
            if (drop.source.contains(own))
                return;
            const order = BoardRules.dropOntoLane(lane.board.model, lane.cards, id);
            if (order !== undefined)
                lane.board.moveRequested(id, lane.status, order);
        }
    }

    // The card of task `id` this lane still draws, or null. Its row may
    // already be gone from the model while the view has not caught up.
    function slotOf(id) {
        const shown = list.contentItem.children;
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].taskId === id && !shown[i].travelledAway)
                return shown[i];
        }
        return null;
    }

    Column {
        id: column
        x: 8
        width: lane.width - 16

        Item {
            width: parent.width
            height: header.implicitHeight + 22
            ColumnHeader {
                id: header
                y: 12
                title: lane.title
                count: lane.count
            }
        }

        // As tall as all the lane's cards. The list in it reaches from the
        // lane's first card down to the end of the board's view, and its
        // margins cut off what lies above the view, so only the cards in view
        // (and the list's cache around them) are made. Both follow the
        // board's view alone, never the cards' height, which depends on the
        // cards made: a list as tall as its cards, cut by how much of that
        // height is in view, looped.
        Item {
            id: cardsArea
            width: parent.width
            height: list.contentHeight
            readonly property real topInBoard: lane.board.lanesTop + y
            readonly property real shownTop: Math.max(0, Math.floor(lane.board.viewTop - topInBoard))
            readonly property real shownBottom: Math.max(shownTop, Math.ceil(lane.board.viewTop
                                                                             + lane.board.viewHeight - topInBoard))

            ListView {
                id: list
                objectName: "laneCards"
                width: parent.width
                height: cardsArea.shownBottom
                displayMarginBeginning: -cardsArea.shownTop
                interactive: false
                spacing: 10
                model: lane.cards
                delegate: LaneCard {
                    board: lane.board
                    laneCards: lane.cards
                    laneStatus: lane.status
                }
                // A card enters and moves on its own (LaneCard): the list places
                // it at once. Only a leaving card, no longer placed, is animated
                // here.
                remove: lane.board.reduced ? fadeOut : tarnOut

                TarnTransition {
                    id: tarnOut
                    leaving: true
                    motion: lane.board.motion
                }
                Transition {
                    id: fadeOut
                    NumberAnimation {
                        property: "opacity"
                        to: 0
                        duration: Motion.reduced.duration
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 8
        }
    }
}
