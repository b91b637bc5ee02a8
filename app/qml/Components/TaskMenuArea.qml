import Tarnwick
import QtQuick
import Tarnwick

// Gives the item it fills a task's context menu: a right click opens
// TaskContextMenu at the pointer. Without `actions` there is no menu and a
// right click does nothing. The menu is made on first use, so a board of many
// cards carries none until one is asked for.
Item {
    id: area

    required property var card
    property TaskMenuActions actions: null
    readonly property var menu: loader.item

    anchors.fill: parent

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: area.actions !== null
        onTapped: eventPoint => {
            loader.active = true;
            loader.item.popup(area, eventPoint.position.x, eventPoint.position.y);
        }
    }

    Loader {
        id: loader
        active: false
        sourceComponent: TaskContextMenu {
            card: area.card
            actions: area.actions
        }
    }
}
