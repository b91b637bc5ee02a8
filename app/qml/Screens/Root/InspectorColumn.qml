import QtQuick
import Tarnwick

// The inspector column: the open task's properties, or the project's
// activity (all of it, or only what is newer than the last look).
Rectangle {
    id: inspector

    required property AppModel model
    required property RootBindings bindings

    color: Tones.bgWindow

    // The panel is loaded from its file while a task is open, given the open
    // task's detail at each load and kept on it below.
    FileLoader {
        id: propertiesPanel

        function values(): var {
            return { "detail": inspector.model.openDetail };
        }

        objectName: "propertiesPanelSlot"
        wanted: inspector.bindings.taskOpen && inspector.model.openDetail.valid
        file: Qt.resolvedUrl("../Detail/PropertiesPanel.qml")
        anchors.fill: parent
    }
    // The panel follows the open task's detail; a closing task's panel, on
    // its way out, keeps what it shows.
    Connections {
        target: inspector.model

        function onOpenDetailChanged() {
            const detail = inspector.model.openDetail;
            // Untyped: naming the panel's type here would read its file
            // whenever the column is made, with no task open.
            const panel = propertiesPanel.item;
            if (detail.valid && panel)
                panel.detail = detail;
        }
    }

    // The activity inspector reads model.activityRows (already filtered to
    // the rows since the last look while model.activitySinceOnly is on) and
    // toggles model.activitySinceOnly.
    Loader {
        objectName: "activityInspectorSlot"
        anchors.fill: parent
        active: !inspector.bindings.taskOpen
        Component.onCompleted: setSource(Qt.resolvedUrl("../Board/ActivityInspector.qml"), {
            "model": inspector.model
        })
    }
}
