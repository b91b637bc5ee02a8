import QtQuick
import Tarnwick

// Holds the task detail page of the open task. A refresh of the same task
// keeps the page (and an open editor with its draft); another task gets a
// fresh page.
Item {
    id: host

    required property AppModel model

    readonly property taskDetail detail: host.model.openDetail
    readonly property string taskKey: host.detail.key
    readonly property TaskDetailPage page: loader.item as TaskDetailPage

    // Another task drops the page and loads a fresh one from its file, given
    // the task's values at the load (the prompt shows at once while it is
    // asked for); the handler and Bindings below keep them current.
    function reload() {
        loader.source = "";
        if (host.taskKey !== "")
            loader.setSource(Qt.resolvedUrl("TaskDetailPage.qml"), {
                "objectName": "taskDetailPage",
                "detail": host.detail,
                "externalPromptVisible": host.model.detailPromptVisible,
                "promptText": host.model.detailPromptVisible ? host.model.openPromptText : ""
            });
    }

    onTaskKeyChanged: host.reload()
    // The page follows the open task's detail; a closing task's page, on its
    // way out, keeps what it shows.
    onDetailChanged: {
        if (host.detail.valid && host.page)
            host.page.detail = host.detail;
    }
    Component.onCompleted: host.reload()

    Loader {
        id: loader
        objectName: "taskDetailLoader"
        // The page is made over several frames, so opening a task never holds
        // the window for the whole page at once; it shows once it is whole.
        asynchronous: true
        visible: status === Loader.Ready
        anchors.fill: parent
    }
    Binding {
        target: loader.item
        property: "externalPromptVisible"
        value: host.page ? host.model.detailPromptVisible : false
    }
    Binding {
        target: loader.item
        property: "promptText"
        value: host.page && host.page.promptShown ? host.model.openPromptText : ""
    }
    Connections {
        target: loader.item

        function onToggleCriterion(criterion, isOn, row) {
            // Only a tick is ever written; an untick shows the stored tick
            // again once the call has returned.
            if (isOn)
                host.model.checkOpenCriterion(criterion.text);
            else
                row.showStored();
        }
        function onSaveDescription(text) {
            host.model.saveOpenDescription(text);
        }
    }
}
