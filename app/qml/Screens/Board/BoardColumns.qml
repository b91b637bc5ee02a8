pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The live board: one lane per column of the filtered board, side by side,
// with the first-run guide above them while the project has no tasks. It
// reports taps, drops, arrow keys and Return through its signals; the
// keyboard selection and the board itself live in the model.
BoardSurface {
    id: columnsView

    // Whether the first-run guide shows above the lanes (not once the project
    // has tasks); its two requests come out as the board's own.
    property bool showGuide: false

    readonly property var layout: BoardRules.lanes(width, height, model.columns.count, showGuide,
                                                   guideLoader.height)

    viewTop: scroll.contentItem ? (scroll.contentItem as Flickable).contentY : 0
    viewHeight: scroll.height
    lanesTop: stack.y + lanes.y

    signal selectMove(string direction)
    signal connectRequested()
    signal copyRequested()
    signal activateSelected()

    objectName: "boardColumns"
    focus: true
    // Tab comes back to the lanes after the sidebar and the toolbar, and the
    // arrow keys are the board's again.
    activeFocusOnTab: true
    Component.onCompleted: forceActiveFocus()

    KeyboardFocus {
        id: boardFocus
        target: columnsView
    }
    // Where the keys are when Tab brought them back to the lanes.
    FocusRing {
        shown: boardFocus.shown
        inset: true
        cornerRadius: 0
    }

    Keys.onPressed: event => {
        const step = BoardRules.key(event.key, event.modifiers, columnsView.selectedId, columnsView.peekId);
        if (!step.handled)
            return;
        event.accepted = true;
        columnsView.peekId = step.peekId;
        if (step.call === "activate")
            columnsView.activateSelected();
        else if (step.call === "menu")
            columnsView.openSelectedMenu();
        else if (step.call !== "")
            columnsView.selectMove(step.call);
    }

    // The backlog popover and the search palette hold the keys while they
    // are open; however they close (a press outside, a button, Escape, a
    // command), the board takes them back, with its mark when they closed by
    // a key.
    Connections {
        target: columnsView.model
        function onBacklogOpenChanged() {
            if (!columnsView.model.backlogOpen && columnsView.visible)
                FocusReturn.give(columnsView);
        }
        function onPaletteOpenChanged() {
            if (!columnsView.model.paletteOpen && columnsView.visible)
                FocusReturn.give(columnsView);
        }
    }

    // The selected card's context menu, opened from the keyboard over the
    // card; its entries then take the arrows and Return.
    function openSelectedMenu() {
        for (let i = 0; i < lanesRepeater.count; ++i) {
            const lane = lanesRepeater.itemAt(i) as BoardLane;
            const slot = lane ? lane.slotOf(columnsView.selectedId) as LaneCard : null;
            if (slot) {
                slot.openMenu();
                return;
            }
        }
    }

    // A peek closed by a press elsewhere: the board takes the keys again.
    function peekClosed(id) {
        if (peekId === id)
            peekId = "";
        forceActiveFocus();
    }

    // A card that changes lanes in one apply travels from its old place to its
    // new one. A removed card's rectangle is kept by id until that apply is
    // over; a card inserted before its old row went is found in its old lane.
    property var departed: ({})
    function cardLeft(slot) {
        departed[slot.taskId] = { rect: slot.mapToItem(travelLayer, 0, 0, slot.width, slot.height), slot: slot };
        Qt.callLater(forgetDeparted);
    }
    function forgetDeparted() { departed = ({}); }
    function cardArrived(slot) {
        if (reduced)
            return;
        let from = departed[slot.taskId];
        if (!from) {
            const old = shownElsewhere(slot);
            if (old)
                from = { rect: old.mapToItem(travelLayer, 0, 0, old.width, old.height), slot: old };
        }
        if (!from)
            return;
        from.slot.travelledAway = true;
        slot.travelling = true;
        travellerComponent.createObject(travelLayer, { from: from.rect, target: slot, card: slot.card });
    }
    function shownElsewhere(slot) {
        for (let i = 0; i < lanesRepeater.count; ++i) {
            const lane = lanesRepeater.itemAt(i) as BoardLane;
            if (lane && lane.status !== slot.laneStatus) {
                const found = lane.slotOf(slot.taskId);
                if (found)
                    return found;
            }
        }
        return null;
    }

    // Dragging moves one board-level proxy; the card's own place stays.
    function beginDrag(card, scenePoint) {
        peekId = "";
        proxy.begin(card, scenePoint);
    }
    function moveDrag(scenePoint) { proxy.follow(scenePoint); }
    function endDrag(card) { proxy.end(card); }
    function cancelDrag() { proxy.cancel(); }

    ScrollView {
        id: scroll
        objectName: "boardScroll"
        anchors.fill: parent
        clip: true
        contentWidth: content.width
        contentHeight: content.height
        ScrollBar.horizontal.policy: columnsView.layout.fill ? ScrollBar.AlwaysOff : ScrollBar.AsNeeded

        Item {
            id: content
            width: Math.max(columnsView.width, lanes.width + 36)
            height: Math.max(columnsView.height, stack.implicitHeight + 32)

            Column {
                id: stack
                x: 18
                y: 16
                spacing: 14

                FileLoader {
                    id: guideLoader

                    function values(): var {
                        return { "model": columnsView.model };
                    }

                    objectName: "guideSlot"
                    wanted: columnsView.showGuide
                    file: Qt.resolvedUrl("FirstRunGuide.qml")
                    visible: wanted
                    width: Math.max(columnsView.width - 36, 0)
                    onLoaded: {
                        const guide = guideLoader.item as FirstRunGuide;
                        guide.connectRequested.connect(columnsView.connectRequested);
                        guide.copyRequested.connect(columnsView.copyRequested);
                    }
                }

                Row {
                    id: lanes
                    spacing: 14
                    Repeater {
                        id: lanesRepeater
                        model: columnsView.model.columns
                        delegate: BoardLane {
                            board: columnsView
                            laneWidth: columnsView.layout.laneWidth
                            laneHeight: columnsView.layout.laneHeight
                        }
                    }
                }
            }
        }
    }

    Item {
        id: travelLayer
        objectName: "travelLayer"
        anchors.fill: parent
        clip: true
        z: 5
    }

    Component {
        id: travellerComponent
        TaskCard {
            id: traveller
            required property var from
            required property Item target
            property real progress: 0

            objectName: "travellingCard"
            x: from.x
            y: from.y
            width: from.width
            height: from.height

            // The target may still be sliding into place: aim at where it is now.
            onProgressChanged: {
                if (!target) {
                    destroy();
                    return;
                }
                const to = target.mapToItem(travelLayer, 0, 0);
                x = from.x + (to.x - from.x) * progress;
                y = from.y + (to.y - from.y) * progress;
                width = from.width + (target.width - from.width) * progress;
                height = from.height + (target.height - from.height) * progress;
            }
            NumberAnimation {
                target: traveller
                property: "progress"
                running: true
                from: 0
                to: 1
                duration: columnsView.motion.duration
                easing: columnsView.motion.easing
                onFinished: {
                    if (traveller.target)
                        traveller.target.travelling = false;
                    traveller.destroy();
                }
            }
        }
    }

    CardDragProxy {
        id: proxy
    }
}
