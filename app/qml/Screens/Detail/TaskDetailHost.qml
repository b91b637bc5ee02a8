import Tarnwick
import QtQuick
import Tarnwick

// Holds the task detail page of the open task. A refresh of the same task
// keeps the page (and an open editor with its draft); another task gets a
// fresh page.
Item {
    id: host

    required property AppModel model

    readonly property var detail: host.model.openDetail
    readonly property string taskKey: host.detail ? host.detail.key : ""
    readonly property var page: loader.item

    onTaskKeyChanged: {
        loader.active = false;
        loader.active = host.taskKey !== "";
    }

    Loader {
        id: loader
        objectName: "taskDetailLoader"
        // The page is made over several frames, so opening a task never holds
        // the window for the whole page at once; it shows once it is whole.
        asynchronous: true
        visible: status === Loader.Ready
        anchors.fill: parent
        active: host.taskKey !== ""
        sourceComponent: TaskDetailPage {
            objectName: "taskDetailPage"
            detail: host.detail
            externalPromptVisible: host.model.detailPromptVisible
            promptText: promptShown ? host.model.openPromptText : ""
            onToggleCriterion: (criterion, isOn, row) => {
                // Only a tick is ever written; an untick shows the stored
                // tick again once the call has returned.
                if (isOn)
                    TaskScreens.checkCriterion(host.model, criterion.text);
                else
                    row.showStored();
            }
            onSaveDescription: text => TaskScreens.saveDescription(host.model, text)
        }
    }
}
