pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// One submenu of the filter menu (an entry of BoardRules.filterMenu): a
// picker's exclusive, checked choices, or a list of plain commands.
BoardMenu {
    id: submenu

    required property var modelData
    required property AppModel filterModel

    objectName: "filterSubmenu_" + modelData.field
    title: modelData.title

    ActionGroup {
        id: group
        exclusive: true
    }

    Instantiator {
        model: submenu.modelData.choices
        delegate: Action {
            required property var modelData
            // Stored text: shown as written, never a key of the menu.
            text: Ui.menuText(modelData.label)
            enabled: modelData.enabled
            checkable: submenu.modelData.marksCurrent
            checked: submenu.modelData.marksCurrent && modelData.checked
            ActionGroup.group: submenu.modelData.marksCurrent ? group : null
            onTriggered: submenu.filterModel.setFilterField(submenu.modelData.field, modelData.value)
        }
        onObjectAdded: (index, object) => submenu.insertAction(index, object)
        onObjectRemoved: (index, object) => submenu.removeAction(object)
    }
}
