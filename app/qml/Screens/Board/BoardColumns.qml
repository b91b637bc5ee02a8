import Tarnwick
import QtQuick
import QtQuick.Controls

// The live board: one lane per column of the filtered board, side by side,
// with the first-run guide above them while the project has no tasks. It
// reports taps, drops, arrow keys and Return through its signals; the
// keyboard selection and the board itself live in the model.
FocusScope {
    id: columnsView

    // The application model: columns, selectedCardID, boardMotion, loaded columnsView.
    required property QtObject model
    property TaskMenuActions menuActions: null
    // The guide to show above the lanes (none when the project has tasks).
    property Component guide: null

    property string peekId: ""
    readonly property string selectedId: model.selectedCardID
    readonly property bool reduced: model.boardMotion === "reduced"
    readonly property var motion: reduced ? Motion.reduced : (model.boardMotion === "tarn" ? Motion.tarn : Motion.land)
    readonly property var layout: BoardRules.lanes(width, height, model.columns.count, guide !== null,
                                                   guideLoader.height)

    signal cardTapped(string id)
    signal moveRequested(string id, string status, real sortOrder)
    signal selectMove(string direction)
    signal activateSelected()

    objectName: "boardColumns"
    focus: true
    Component.onCompleted: forceActiveFocus()

    Keys.onPressed: event => {
        const step = BoardRules.key(event.key, columnsView.selectedId, columnsView.peekId);
        if (!step.handled)
            return;
        event.accepted = true;
        columnsView.peekId = step.peekId;
        if (step.call === "activate")
            columnsView.activateSelected();
        else if (step.call !== "")
            columnsView.selectMove(step.call);
    }

    // A peek closed by a press elsewhere: the board takes the keys again.
    function peekClosed(id) {
        if (peekId === id)
            peekId = "";
        forceActiveFocus();
    }

    // Dragging moves one board-level proxy; the card's own place stays.
    function beginDrag(card, scenePoint) {
        peekId = "";
        proxy.source = card;
        proxy.width = card.width;
        proxy.height = card.height;
        const p = card.mapFromItem(null, scenePoint.x, scenePoint.y);
        proxy.Drag.hotSpot.x = p.x;
        proxy.Drag.hotSpot.y = p.y;
        moveDrag(scenePoint);
        proxy.Drag.active = true;
    }
    function moveDrag(scenePoint) {
        const p = columnsView.mapFromItem(null, scenePoint.x, scenePoint.y);
        proxy.x = p.x - proxy.Drag.hotSpot.x;
        proxy.y = p.y - proxy.Drag.hotSpot.y;
    }
    function endDrag(card) {
        if (proxy.source === card && proxy.Drag.active)
            proxy.Drag.drop();
        proxy.Drag.active = false;
        proxy.source = null;
    }
    function cancelDrag() {
        proxy.Drag.cancel();
        proxy.Drag.active = false;
        proxy.source = null;
    }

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

                Loader {
                    id: guideLoader
                    objectName: "guideSlot"
                    active: columnsView.guide !== null
                    visible: active
                    width: Math.max(columnsView.width - 36, 0)
                    sourceComponent: columnsView.guide
                }

                Row {
                    id: lanes
                    spacing: 14
                    Repeater {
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

    // What follows the pointer while a card is dragged.
    Item {
        id: proxy
        objectName: "dragProxy"
        property Item source: null
        readonly property string taskId: source ? source.taskId : ""
        visible: Drag.active
        z: 10
        Drag.dragType: Drag.Internal
        Drag.keys: ["text/plain"]
        Drag.source: proxy.source

        Loader {
            anchors.fill: parent
            active: proxy.source !== null
            sourceComponent: TaskCard {
                card: proxy.source.card
                opacity: 0.9
            }
        }
    }
}
