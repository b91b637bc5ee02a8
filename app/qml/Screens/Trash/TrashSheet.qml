pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// What was deleted: every trashed project, and the trashed tasks and bugs of
// the selected project, newest first. Rows restore through the model, tasks
// can also be deleted for good after a confirmation. The lists are the
// model's; they reload after every restore or purge made here.
Item {
    id: sheet

    required property AppModel model
    readonly property bool hasProjects: sheet.model.trashProjects.count > 0
    readonly property bool hasTasks: sheet.model.trashTasks.count > 0

    objectName: "trashSheetContent"
    implicitWidth: 520
    implicitHeight: 460

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Type.section
        color: Tones.inkTertiary
    }

    // The project may come back without its folder: that is said here, on
    // the sheet, since the restored row itself has left the list by then.
    Connections {
        target: sheet.model
        function onProjectRestored(message) {
            if (message === "")
                return;
            restoredAlert.message = message;
            restoredAlert.open();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "trashTitle"
                Layout.fillWidth: true
                text: "Trash"
                textFormat: Text.PlainText
                font: Type.sheetTitle
                color: Tones.inkPrimary
            }
            SecondaryButton {
                objectName: "trashDone"
                title: "Done"
                onClicked: sheet.model.trashOpen = false
            }
        }

        Text {
            Layout.fillWidth: true
            text: "Deleted items are kept for 30 days, then removed."
            textFormat: Text.PlainText
            font: Type.small
            color: Tones.inkTertiary
        }

        ScrollView {
            id: scroller
            objectName: "trashScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

            ColumnLayout {
                // The scroll bar lies over the content: the rows end before
                // it, so it never covers their buttons (nor their focus rings).
                width: scroller.availableWidth
                       - (scroller.ScrollBar.vertical.visible ? scroller.ScrollBar.vertical.width + 6 : 0)
                spacing: 20

                ColumnLayout {
                    objectName: "trashProjectsSection"
                    visible: sheet.hasProjects
                    Layout.fillWidth: true
                    spacing: 4
                    SectionTitle {
                        text: "Projects"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Repeater {
                            model: sheet.model.trashProjects
                            delegate: TrashProjectRow {
                                required property var model
                                Layout.fillWidth: true
                                appModel: sheet.model
                                row: model
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "trashTasksSection"
                    visible: sheet.hasTasks
                    Layout.fillWidth: true
                    spacing: 4
                    SectionTitle {
                        text: "Tasks"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Repeater {
                            model: sheet.model.trashTasks
                            delegate: TrashRow {
                                required property var model
                                Layout.fillWidth: true
                                appModel: sheet.model
                                row: model
                            }
                        }
                    }
                }

                Text {
                    objectName: "trashEmpty"
                    visible: !sheet.hasProjects && !sheet.hasTasks
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Trash is empty."
                    textFormat: Text.PlainText
                    font: Type.body
                    color: Tones.inkTertiary
                }
            }
        }
    }

    ConfirmDialog {
        id: restoredAlert
        objectName: "projectRestoredAlert"
        title: "Project restored"
        actionText: "OK"
    }
}
