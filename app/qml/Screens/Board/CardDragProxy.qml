import Tarnwick
import QtQuick
import Tarnwick

// What follows the pointer while a card is dragged: a copy of the card that
// carries the task id to the board's drop targets. Only an internal drag of
// our own cards is offered, and only a release drops it (letting go of the
// drag any other way cancels it).
Item {
    id: proxy

    // The dragged card (an item with `taskId` and `card`), or null.
    property Item source: null
    readonly property string taskId: source ? source.taskId : ""

    objectName: "dragProxy"
    visible: Drag.active
    z: 10
    Drag.dragType: Drag.Internal
    Drag.keys: ["text/plain"]
    Drag.source: proxy.source

    function begin(card, scenePoint) {
        source = card;
        width = card.width;
        height = card.height;
        const p = card.mapFromItem(null, scenePoint.x, scenePoint.y);
        Drag.hotSpot.x = p.x;
        Drag.hotSpot.y = p.y;
        follow(scenePoint);
        Drag.active = true;
    }
    function follow(scenePoint) {
        const p = parent.mapFromItem(null, scenePoint.x, scenePoint.y);
        x = p.x - Drag.hotSpot.x;
        y = p.y - Drag.hotSpot.y;
    }
    function end(card) {
        if (source === card && Drag.active)
            Drag.drop();
        Drag.active = false;
        source = null;
    }
    function cancel() {
        Drag.cancel();
        Drag.active = false;
        source = null;
    }

    Loader {
        anchors.fill: parent
        active: proxy.source !== null
        sourceComponent: TaskCard {
            card: proxy.source.card
            opacity: 0.9
        }
    }
}
