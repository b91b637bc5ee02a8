import Tarnwick
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// One agent the database knows: avatar, its name (editable; Return renames),
// "Hidden" when hidden, Show/Hide, and Delete with its confirmation. The
// field's text is set once when the row is made, so a reload keeps what was
// typed.
Item {
    id: row

    required property QtObject panes
    required property string agentId
    required property var actor
    required property string displayName
    required property bool hidden
    required property bool deletable

    objectName: "agentRow_" + agentId
    implicitHeight: 44

    Rectangle {
        x: 12
        width: row.width - 24
        height: 1
        color: Palette.lineSubtle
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
            color: Palette.inkPrimary
            horizontalAlignment: TextInput.AlignLeft
            Accessible.name: "Name"
            background: Rectangle {
                radius: 5
                color: Palette.bgWindow
                border.width: nameField.activeFocus ? 2 : 1
                border.color: nameField.activeFocus ? Palette.buttonPrimary : Palette.lineStrong
            }
            Component.onCompleted: text = row.displayName
            onAccepted: row.panes.submitAgentName(row.agentId, row.displayName, text)
        }
        StyledText {
            objectName: "hiddenLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.hidden
            textStyle: "small"
            text: "Hidden"
            color: Palette.inkTertiary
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
            PlainToolTip {
                visible: deleteHover.hovered
                delay: 500
                text: row.panes.deleteAgentTooltip(row.deletable)
            }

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
                    color: row.deletable ? Palette.bugText : Palette.inkSecondary
                }
                onClicked: confirm.open()
            }
        }
    }

    // The title and the button name the agent as it named itself: plain
    // text, never markup. The dialog is the template itself, so the style's
    // own header (a label that reads markup) is never made.
    T.Dialog {
        id: confirm
        objectName: "removeAgentDialog_" + row.agentId
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        padding: 12
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 contentHeight + topPadding + bottomPadding
                                 + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                                 + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
        title: row.panes.removeAgentTitle(row.displayName)
        background: Rectangle {
            color: confirm.palette.window
            border.color: confirm.palette.dark
        }
        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.15)
        }
        header: Label {
            objectName: "removeAgentTitle"
            text: confirm.title
            textFormat: Text.PlainText
            elide: Label.ElideRight
            font.bold: true
            padding: 12
        }
        Label {
            width: 320
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "This only removes it from Tarnwick. It reconnects if the agent starts a new session."
        }
        footer: DialogButtonBox {
            Button {
                id: removeButton
                objectName: "removeAgentButton_" + row.agentId
                text: row.panes.removeAgentButton(row.displayName)
                contentItem: Text {
                    text: removeButton.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: removeButton.font
                    color: removeButton.palette.buttonText
                }
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: confirm.accept()
            }
            Button {
                objectName: "cancelRemoveAgentButton"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: row.panes.removeAgent(row.agentId)
    }
}
