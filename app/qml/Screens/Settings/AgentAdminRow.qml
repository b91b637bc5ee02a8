import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// One agent the database knows: avatar, its name (editable; Return renames),
// "Hidden" when hidden, Show/Hide, and Delete with its confirmation. The
// field's text is set once when the row is made, so a reload keeps what was
// typed.
Item {
    id: row

    required property SettingsController panes
    required property string agentId
    required property actor actor
    required property string displayName
    required property bool hidden
    required property bool deletable

    objectName: "agentRow_" + agentId
    implicitHeight: 44

    Rectangle {
        x: 12
        width: row.width - 24
        height: 1
        color: Tones.lineSubtle
    }

    Row {
        id: leading
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        ActorAvatar {
            anchors.verticalCenter: parent.verticalCenter
            actor: row.actor
            size: 18
        }
        TextField {
            id: nameField
            objectName: "agentNameField"
            anchors.verticalCenter: parent.verticalCenter
            width: 180
            implicitHeight: 26
            font: Type.font("ui")
            color: Tones.inkPrimary
            horizontalAlignment: TextInput.AlignLeft
            Accessible.name: "Name"
            background: Rectangle {
                radius: 5
                color: Tones.bgWindow
                border.width: nameField.activeFocus ? 2 : 1
                border.color: nameField.activeFocus ? Tones.buttonPrimary : Tones.lineStrong
            }
            // A long name opens at its start, where agents' names differ.
            Component.onCompleted: {
                text = row.displayName;
                cursorPosition = 0;
            }
            onAccepted: row.panes.submitAgentName(row.agentId, row.displayName, text)
        }
        StyledText {
            objectName: "hiddenLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.hidden
            textStyle: "small"
            text: "Hidden"
            color: Tones.inkTertiary
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SecondaryButton {
            objectName: "hideButton"
            title: row.hidden ? "Show" : "Hide"
            onClicked: row.panes.toggleAgentHidden(row.agentId, row.hidden)
        }
        // The wrapper stays enabled so the disabled button keeps its tooltip.
        Item {
            objectName: "deleteWrapper"
            implicitWidth: deleteButton.implicitWidth
            implicitHeight: deleteButton.implicitHeight
            HoverHandler { id: deleteHover }
            ToolTip.visible: deleteHover.hovered
            ToolTip.delay: 500
            ToolTip.text: row.panes.deleteAgentTooltip(row.deletable)

            SecondaryButton {
                id: deleteButton
                objectName: "deleteButton"
                title: "Delete"
                enabled: row.deletable
                Accessible.description: row.panes.deleteAgentTooltip(row.deletable)
                contentItem: StyledText {
                    textStyle: "ui"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "Delete"
                    color: row.deletable ? Tones.bugText : Tones.inkSecondary
                }
                onClicked: confirm.open()
            }
        }
    }

    // The board's own confirmation, in the design's surfaces and buttons.
    ConfirmDialog {
        id: confirm
        objectName: "removeAgentDialog_" + row.agentId
        title: row.panes.removeAgentTitle(row.displayName)
        message: "This only removes it from Tarnwick. It reconnects if the agent starts a new session."
        actionText: row.panes.removeAgentButton(row.displayName)
        destructive: true
        cancelText: "Cancel"
        onConfirmed: row.panes.removeAgent(row.agentId)
    }
}
