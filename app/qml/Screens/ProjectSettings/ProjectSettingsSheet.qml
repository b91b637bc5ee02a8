import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// The selected project's name, key prefix and repository folder, with archive
// and delete. The fields are copied from the loaded board once, when it is
// the selected project's (opened from another project's menu, that board
// arrives a moment later); each field applies on its own trigger and nothing
// is applied on closing.
Item {
    id: sheet

    required property AppModel model
    // The loaded board's project, read again whenever a board arrives.
    property var source: SheetRules.projectSettingsSource(sheet.model)
    readonly property boardHeaderValue header: sheet.model.boardHeader

    // The project the fields were filled from ("" until then): the only one
    // the name may be written to.
    property string projectId: ""
    property bool typed: false
    // The folder row's path; null for none.
    property var repoPath: null
    property string errorText: ""

    objectName: "projectSettingsContent"
    implicitWidth: 520
    implicitHeight: column.implicitHeight + 48

    function fillOnce() {
        if (sheet.projectId !== "" || !sheet.source.matches)
            return;
        sheet.projectId = sheet.source.projectId;
        if (sheet.typed)
            return;
        nameField.text = sheet.source.name;
        prefixField.text = sheet.source.prefix;
        // A long value opens at its start, where it is told apart.
        nameField.cursorPosition = 0;
        prefixField.cursorPosition = 0;
        sheet.repoPath = sheet.source.repoPath === "" ? null : sheet.source.repoPath;
    }

    onSourceChanged: fillOnce()
    Component.onCompleted: fillOnce()

    Connections {
        target: sheet.model
        function onLoadedChanged() {
            sheet.source = SheetRules.projectSettingsSource(sheet.model);
        }
        function onProjectSettingsResult(message) {
            sheet.errorText = message;
        }
        // "Change…" opened the chooser; it answers after the click has ended.
        function onProjectFolderChosen(path) {
            sheet.repoPath = path;
            sheet.model.submitProjectFolder(path);
        }
    }

    component FieldLabel: Text {
        Layout.preferredWidth: 90
        textFormat: Text.PlainText
        font: Type.ui
        color: Tones.inkSecondary
    }

    component Field: TextField {
        id: field
        font: Type.ui
        color: Tones.inkPrimary
        selectionColor: Tones.buttonPrimary
        selectedTextColor: Tones.buttonPrimaryInk
        leftPadding: 8
        rightPadding: 8
        topPadding: 5
        bottomPadding: 5
        background: Rectangle {
            radius: 6
            color: Tones.bgBoard
            border.width: 1
            border.color: Tones.lineStrong
        }
        FocusRing {
            shown: field.activeFocus
        }
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "projectSettingsTitle"
                Layout.fillWidth: true
                text: "Project settings"
                textFormat: Text.PlainText
                font: Type.sheetTitle
                color: Tones.inkPrimary
            }
            SecondaryButton {
                objectName: "projectSettingsDone"
                title: "Done"
                onClicked: sheet.model.projectSettingsOpen = false
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 12

            FieldLabel {
                text: "Name"
            }
            Field {
                id: nameField
                objectName: "projectNameField"
                Layout.fillWidth: true
                Accessible.name: "Name"
                onTextEdited: sheet.typed = true
                onAccepted: {
                    if (SheetRules.mayRenameProject(sheet.model, sheet.projectId))
                        sheet.model.startRenameProject(sheet.projectId, text);
                }
            }

            FieldLabel {
                text: "Key prefix"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Field {
                    id: prefixField
                    objectName: "projectPrefixField"
                    Layout.preferredWidth: 100
                    Accessible.name: "Key prefix"
                    onTextEdited: sheet.typed = true
                    onAccepted: sheet.model.submitProjectPrefix(text)
                }
                Text {
                    objectName: "projectPrefixHelp"
                    Layout.fillWidth: true
                    text: SheetRules.prefixHelp(prefixField.text)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Type.small
                    color: Tones.inkTertiary
                }
            }

            FieldLabel {
                text: "Repo folder"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "projectFolderPath"
                    Layout.fillWidth: true
                    text: sheet.repoPath === null ? "None" : sheet.repoPath
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Type.mono
                    color: Tones.inkSecondary
                }
                SecondaryButton {
                    objectName: "projectFolderChange"
                    title: "Change\u2026"
                    onClicked: sheet.model.chooseProjectFolder()
                }
                SecondaryButton {
                    objectName: "projectFolderClear"
                    visible: sheet.repoPath !== null
                    title: "Clear"
                    onClicked: {
                        sheet.repoPath = null;
                        sheet.model.submitProjectFolder("");
                    }
                }
            }
        }

        Text {
            objectName: "projectSettingsError"
            visible: sheet.errorText !== ""
            Layout.fillWidth: true
            text: sheet.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Type.small
            color: Tones.bugText
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Tones.lineSubtle
        }

        RowLayout {
            Layout.fillWidth: true
            SecondaryButton {
                objectName: "projectArchive"
                title: "Archive project"
                onClicked: sheet.model.archiveSelectedProject()
            }
            Item {
                Layout.fillWidth: true
            }
            DestructiveButton {
                objectName: "projectDelete"
                title: "Delete project\u2026"
                onClicked: confirmDelete.open()
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        objectName: "deleteProjectDialog"
        title: SheetRules.deleteProjectTitle(sheet.header.projectName)
        message: "It moves to the Trash with its tasks, where you can restore it. The folder and its files on disk are not touched."
        actionText: "Delete project"
        destructive: true
        cancelText: "Cancel"
        onConfirmed: sheet.model.deleteSelectedProject()
    }
}
