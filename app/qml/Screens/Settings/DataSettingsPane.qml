import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// Data: import a checklist, export the project and the board, and show the
// database and its backups in the file manager.
SettingsForm {
    id: pane

    required property SettingsController panes

    objectName: "dataPane"

    // The chooser answers after the click handler has ended.
    Connections {
        target: pane.panes
        function onChecklistChosen(step) {
            if (step.kind !== "ask")
                return
            importAlert.title = step.question
            importAlert.preview = step.preview
            importAlert.checklist = step.text
            importAlert.open()
        }
    }

    SettingsGroup {
        SettingsRow {
            firstInGroup: true
            SecondaryButton {
                objectName: "importTodoButton"
                title: "Import TODO.md…"
                onClicked: pane.panes.chooseChecklist()
            }
        }
        SettingsRow {
            SecondaryButton {
                objectName: "exportJSONButton"
                title: "Export as JSON…"
                onClicked: pane.panes.startExportJSON()
            }
        }
        SettingsRow {
            SecondaryButton {
                objectName: "exportMarkdownButton"
                title: "Export board as Markdown…"
                onClicked: pane.panes.exportMarkdown()
            }
        }
    }

    SettingsGroup {
        footer: pane.panes.dataMessage
        SettingsRow {
            firstInGroup: true
            SecondaryButton {
                objectName: "revealBackupsButton"
                title: "Reveal backups in File Manager"
                onClicked: pane.panes.revealBackups()
            }
        }
        SettingsRow {
            SecondaryButton {
                objectName: "revealDatabaseButton"
                title: "Reveal database in File Manager"
                onClicked: pane.panes.revealDatabase()
            }
        }
    }

    Dialog {
        id: importAlert

        property string preview
        property string checklist

        objectName: "importAlert"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        Label {
            objectName: "importPreview"
            width: 320
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: importAlert.preview
        }
        footer: DialogButtonBox {
            Button {
                id: importConfirmButton
                objectName: "importConfirmButton"
                FocusRing {
                    shown: importConfirmButton.visualFocus
                }
                text: "Import"
                DialogButtonBox.buttonRole: Dialog.AcceptRole
            }
            Button {
                id: importCancelButton
                objectName: "importCancelButton"
                FocusRing {
                    shown: importCancelButton.visualFocus
                }
                text: "Cancel"
                DialogButtonBox.buttonRole: Dialog.RejectRole
            }
        }
        // The import goes on only from here, after the person said yes.
        onAccepted: pane.panes.confirmImport(checklist)
    }
}
