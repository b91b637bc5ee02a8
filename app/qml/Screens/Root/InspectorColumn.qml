import Tarnwick
import QtQuick
import Tarnwick

// The inspector column: the open task's properties, or the project's
// activity (all of it, or only what is newer than the last look).
Rectangle {
    id: inspector

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings

    color: Palette.bgWindow

    Loader {
        objectName: "propertiesPanelSlot"
        anchors.fill: parent
        active: inspector.bindings.taskOpen && inspector.model.openDetail !== null && inspector.model.openDetail !== undefined
        sourceComponent: PropertiesPanel {
            detail: inspector.model.openDetail
        }
    }

    // The activity inspector reads model.activityRows (already filtered to
    // the rows since the last look while model.activitySinceOnly is on) and
    // toggles with actions.toggleActivitySince().
    Loader {
        objectName: "activityInspectorSlot"
        anchors.fill: parent
        active: !inspector.bindings.taskOpen
        sourceComponent: ActivityInspector {
            model: inspector.model
            actions: inspector.actions
        }
    }
}
