pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// What follows the pointer while a card is dragged: a copy of the card that
// carries the task id to the board's drop targets. Only an internal drag of
// our own cards is offered, and only a release drops it (letting go of the
// drag any other way cancels it).
Item {
    id: proxy

    // The dragged card, or null.
    property CardSlot source: null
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

    // One copy while a card is dragged, none otherwise; the copy is handed
    // its card through the row, so it never reads a source that has just
    // gone. (A Repeater, not a Loader: a Loader makes its item in a context
    // of its own, which this file's bound components refuse.)
    Repeater {
        model: proxy.source !== null ? [proxy.source.card] : []
        delegate: TaskCard {
            required property card modelData
            width: proxy.width
            height: proxy.height
            card: modelData
            opacity: 0.9
        }
    }
}
