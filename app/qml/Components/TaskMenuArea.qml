pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// Gives the item it fills a task's context menu: a right click opens
// TaskContextMenu at the pointer. Without `actions` there is no menu and a
// right click does nothing. The menu is made on first use, so a board of many
// cards carries none until one is asked for.
Item {
    id: area

    required property card card
    property TaskMenuActions actions: null
    readonly property alias menu: made.menu

    // The menu has closed, however it closed (its keyboard focus is free).
    signal menuClosed()

    anchors.fill: parent

    // Holds the menu once made; read from outside as `menu` only.
    QtObject {
        id: made
        property TaskContextMenu menu: null
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: area.actions !== null
        onTapped: eventPoint => area.menuMade().popup(area, eventPoint.position.x, eventPoint.position.y)
    }

    function menuMade(): TaskContextMenu {
        // Made from its own component rather than by a Loader: a Loader
        // makes its item in a context of its own, which this file's bound
        // components refuse.
        if (made.menu === null)
            made.menu = menuComponent.createObject(area) as TaskContextMenu;
        return made.menu;
    }

    // Opens the menu over the item's top left corner with its first entry
    // current, so the arrows and Return work it at once (the Menu key,
    // Shift+F10).
    function openFromKeys() {
        if (area.actions === null)
            return;
        const menu = area.menuMade();
        menu.popup(area, 12, 12);
        menu.currentIndex = 0;
    }

    // Closes the menu and any submenu it has open (nothing when none is).
    function closeMenu() {
        if (made.menu !== null && made.menu.visible)
            made.menu.dismiss();
    }

    Component {
        id: menuComponent
        TaskContextMenu {
            onClosed: area.menuClosed()
            card: area.card
            actions: area.actions
        }
    }
}
