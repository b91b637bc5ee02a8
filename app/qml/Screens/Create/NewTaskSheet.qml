import QtQuick
import Tarnwick

// The sheet that adds a task, or reports a bug, in the selected project.
// It checks the title, shapes the criteria (TaskScreens.createRequest) and
// hands everything on; the receiver writes and closes it. Every
// presentation is a new sheet, so every field starts afresh.
Rectangle {
    id: sheet

    // "task" or "bug"; fixed for the sheet's life.
    required property string kind
    readonly property bool isBug: sheet.kind === "bug"

    signal createTask(string title, int priority, string type, string description, var criteria, string status)
    signal createBug(string title, string severity, string details, int priority)
    signal cancel

    property int priority: 2
    property string type: "feature"
    property string severity: "medium"
    property string status: "todo"

    function create() {
        const request = TaskScreens.createRequest(sheet.kind, {
            "title": titleField.text,
            "description": descriptionField.text,
            "criteriaText": criteriaField.text,
            "details": detailsField.text,
            "priority": sheet.priority,
            "type": sheet.type,
            "severity": sheet.severity,
            "status": sheet.status
        });
        if (request === null || request === undefined)
            return;
        if (request.kind === "bug")
            sheet.createBug(request.title, request.severity, request.details, request.priority);
        else
            sheet.createTask(request.title, request.priority, request.type, request.description, request.criteria,
                             request.status);
    }

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 48
    color: Tones.bgWindow
    radius: 12

    Component.onCompleted: titleField.editor.forceActiveFocus()

    component Label: Text {
        font: Type.section
        color: Tones.inkSecondary
    }

    component Group: Column {
        property alias label: groupLabel.text
        spacing: 8
        Label {
            id: groupLabel
        }
    }

    component PickerColumn: Column {
        property alias label: columnLabel.text
        spacing: 8
        Label {
            id: columnLabel
        }
    }

    Column {
        id: column
        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 20

        Text {
            objectName: "sheetHeading"
            textFormat: Text.PlainText
            text: sheet.isBug ? "New bug" : "New task"
            font: Type.sheetTitle
            color: Tones.inkPrimary
        }

        Group {
            width: column.width
            label: sheet.isBug ? "Summary" : "Title"
            SheetField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                placeholder: sheet.isBug ? "What went wrong?" : "What needs doing?"
                minLines: 1
                maxLines: 2
            }
        }

        Group {
            width: column.width
            visible: !sheet.isBug
            label: "Description"
            SheetField {
                id: descriptionField
                objectName: "descriptionField"
                width: parent.width
                placeholder: "Optional"
                minLines: 3
                maxLines: 5
            }
        }

        Group {
            width: column.width
            visible: !sheet.isBug
            label: "Acceptance criteria"
            SheetField {
                id: criteriaField
                objectName: "criteriaField"
                width: parent.width
                placeholder: "One per line (optional)"
                minLines: 3
                maxLines: 5
            }
        }

        Group {
            width: column.width
            visible: sheet.isBug
            label: "What happened"
            SheetField {
                id: detailsField
                objectName: "detailsField"
                width: parent.width
                placeholder: "Steps, expected vs actual\u2026 (optional)"
                minLines: 3
                maxLines: 5
            }
        }

        Row {
            id: pickers
            width: column.width
            spacing: 16
            readonly property int columns: sheet.isBug ? 2 : 3
            readonly property real columnWidth: (width - spacing * (columns - 1)) / columns

            PickerColumn {
                width: pickers.columnWidth
                label: "Priority"
                SheetPicker {
                    objectName: "priorityPicker"
                    width: parent.width
                    accessibleLabel: "Priority"
                    options: TaskScreens.priorityOptions()
                    value: sheet.priority
                    onValueChanged: sheet.priority = value
                }
            }
            PickerColumn {
                visible: !sheet.isBug
                width: pickers.columnWidth
                label: "Type"
                SheetPicker {
                    objectName: "typePicker"
                    width: parent.width
                    accessibleLabel: "Type"
                    options: TaskScreens.typeOptions()
                    value: sheet.type
                    onValueChanged: sheet.type = value
                }
            }
            PickerColumn {
                visible: sheet.isBug
                width: pickers.columnWidth
                label: "Severity"
                SheetPicker {
                    objectName: "severityPicker"
                    width: parent.width
                    accessibleLabel: "Severity"
                    options: TaskScreens.severityOptions()
                    value: sheet.severity
                    onValueChanged: sheet.severity = value
                }
            }
            PickerColumn {
                visible: !sheet.isBug
                width: pickers.columnWidth
                label: "Add to"
                Column {
                    width: parent.width
                    spacing: 4
                    SheetPicker {
                        objectName: "destinationPicker"
                        width: parent.width
                        accessibleLabel: "Add to"
                        options: TaskScreens.destinationOptions()
                        value: sheet.status
                        onValueChanged: sheet.status = value
                    }
                    Text {
                        objectName: "destinationHint"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: TaskScreens.destinationHint(sheet.status)
                        wrapMode: Text.Wrap
                        font: Type.small
                        color: Tones.inkTertiary
                    }
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            SecondaryButton {
                objectName: "sheetCancel"
                title: "Cancel"
                onClicked: sheet.cancel()
            }
            PrimaryButton {
                objectName: "sheetCreate"
                title: sheet.isBug ? "Report bug" : "Add task"
                onClicked: sheet.create()
            }
        }
    }
}
