pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The board filter's menu: the kind, priority and creator pickers, "Blocked
// only", the tag and milestone lists while there are any, and "Clear
// filters". Every choice writes one field of the model's filter; only
// "Clear filters" writes them all. The entries and their checks come from
// BoardRules.filterMenu.
AbstractButton {
    id: button

    required property AppModel model
    required property var availableTags
    required property var availableMilestones

    readonly property var entries: {
        // The filter is read and used here so the entries follow every
        // change of it: a bare read is dropped by the QML compiler.
        const filter = model.boardFilter;
        return filter ? BoardRules.filterMenu(model, availableTags, availableMilestones) : ({});
    }
    readonly property bool active: entries.active
    readonly property boardFilterValue filter: button.model.boardFilter
    // The submenus are made when the menu opens and made again, while it is
    // open, only when what they show changes: agents changing the board's
    // tags make and lay out no menu items nobody sees, at every refresh.
    property var pickers: []
    property var lists: []
    function follow() {
        if (JSON.stringify(entries.pickers) !== JSON.stringify(pickers))
            pickers = entries.pickers;
        if (JSON.stringify(entries.lists) !== JSON.stringify(lists))
            lists = entries.lists;
    }
    onEntriesChanged: {
        if (menu !== null && menu.visible)
            follow();
    }
    // The tag and milestone lists go right after "Blocked only".
    function listsAt() {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === "blockedOnlyItem")
                return i + 1;
        }
        return menu.count;
    }

    objectName: "filterButton"
    implicitWidth: 32
    implicitHeight: 30
    padding: 0
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: button.visualFocus
    }
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: entries.accessibleName
    onClicked: menuMade().popup(button, 0, button.height + 4)

    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Tones.lineStrong
    }
    contentItem: Item {
        SymbolGlyph {
            objectName: "filterSymbol"
            anchors.centerIn: parent
            name: button.active ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease"
            size: button.active ? 14 : 12
            color: button.active ? Tones.inkPrimary : Tones.inkSecondary
        }
    }

    // The menu is made the first time it opens: a board shows the button
    // far more often than anyone opens it.
    property BoardMenu menu: null
    function menuMade(): BoardMenu {
        if (menu === null)
            menu = menuComponent.createObject(button) as BoardMenu;
        return menu;
    }
    Component {
        id: menuComponent
        BoardMenu {
            id: filterMenu
            objectName: "filterMenu"
            onAboutToShow: button.follow()

            BoardMenuItem {
                objectName: "blockedOnlyItem"
                text: qsTr("Blocked only")
                checkable: true
                checked: button.filter.blockedOnly
                onTriggered: {
                    button.model.setFilterField("blockedOnly", !button.filter.blockedOnly);
                    // The press toggled the item itself: follow the model again.
                    checked = Qt.binding(() => button.filter.blockedOnly);
                }
            }
            MenuDivider {}
            BoardMenuItem {
                objectName: "clearFiltersItem"
                text: qsTr("Clear filters")
                enabled: button.active
                onTriggered: button.model.clearFilter()
            }

            // The submenus are the menu's own, so they go with it.
            Instantiator {
                model: button.pickers
                delegate: FilterSubmenu {
                    filterModel: button.model
                }
                onObjectAdded: (index, object) => filterMenu.insertMenu(index, object)
                onObjectRemoved: (index, object) => filterMenu.removeMenu(object)
            }
            Instantiator {
                model: button.lists
                delegate: FilterSubmenu {
                    filterModel: button.model
                }
                onObjectAdded: (index, object) => filterMenu.insertMenu(button.listsAt() + index, object)
                onObjectRemoved: (index, object) => filterMenu.removeMenu(object)
            }
        }
    }
}
