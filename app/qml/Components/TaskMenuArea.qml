pragma ComponentBehavior: Bound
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
    readonly property alias menu: made.menu

    anchors.fill: parent

    // Holds the menu once made; read from outside as `menu` only.
    QtObject {
        id: made
        property TaskContextMenu menu: null
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: area.actions !== null
        onTapped: eventPoint => {
            // Made from its own component rather than by a Loader: a Loader
            // makes its item in a context of its own, which this file's bound
            // components refuse.
            if (made.menu === null)
                made.menu = menuComponent.createObject(area) as TaskContextMenu;
            made.menu.popup(area, eventPoint.position.x, eventPoint.position.y);
        }
    }

    Component {
        id: menuComponent
        TaskContextMenu {
            card: area.card
            actions: area.actions
        }
    }
}
