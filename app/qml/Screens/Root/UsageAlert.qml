import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// The first-run question about token usage, shown while the model asks it.
// Escape answers "Not now" (the cancel answer), which is stored, so the
// question does not come back at the next launch.
Popup {
    id: alert

    required property AppModel model

    objectName: "usageAlert"
    visible: model.showUsagePrompt
    modal: true
    focus: true
    anchors.centerIn: T.Overlay.overlay
    width: 380
    padding: 20
    closePolicy: Popup.CloseOnEscape

    onClosed: {
        if (alert.model.showUsagePrompt)
            alert.model.answerUsagePrompt(false)
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.2)
    }

    PopupFocusBack {
        popup: alert
    }

    background: Item {
        ShadowLayers {
            anchors.fill: parent
            radius: 12
            token: Shadow.sheet
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Tones.bgWindow
            border.color: Tones.lineStrong
            border.width: 1
        }
    }

    contentItem: Column {
        spacing: 12
        width: alert.availableWidth

        Text {
            objectName: "usageAlertTitle"
            width: alert.availableWidth
            text: "Track token usage per task?"
            textFormat: Text.PlainText
            font: Type.section
            color: Tones.inkPrimary
            wrapMode: Text.WordWrap
        }

        Text {
            objectName: "usageAlertMessage"
            width: alert.availableWidth
            text: "Tarnwick reads Claude Code’s session files on this computer for token counts only. Nothing leaves your computer. You can change this in Settings → Usage."
            textFormat: Text.PlainText
            font: Type.body
            color: Tones.inkSecondary
            wrapMode: Text.WordWrap
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            topPadding: 8

            SecondaryButton {
                objectName: "usageNotNow"
                title: "Not now"
                onClicked: alert.model.answerUsagePrompt(false)
            }
            PrimaryButton {
                objectName: "usageEnable"
                title: "Enable"
                onClicked: alert.model.answerUsagePrompt(true)
            }
        }
    }
}
