pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// The sheet that connects coding agents to the board: one row per agent,
// the configuration for any other client, the rules block for the current
// project and a test of the helper. It keeps no state and changes nothing
// itself: every press is reported through a signal.
Item {
    id: sheet

    // The model's connectRows (roles id, actor, name, note, state).
    required property KeyedListModel rows
    // The id of the row drawn highlighted; "" for none.
    property string highlightedID: ""
    // The footer's feedback line; "" for none.
    property string testMessage: ""

    signal connectAgent(string id)
    signal copyConfig
    // "claudeCode" or "agents".
    signal addRules(string target)
    signal test
    signal done

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    // Desktop-sized menu entries (the Basic style's are 40 high).
    component MenuEntry: MenuItem {
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 10
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Tones.lineSubtle
    }

    ColumnLayout {
        id: column
        width: sheet.width
        spacing: 0

        ColumnLayout {
            objectName: "connectHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 24
            Layout.bottomMargin: 16
            spacing: 8

            Text {
                objectName: "connectTitle"
                text: "Connect your agents"
                textFormat: Text.PlainText
                font: Type.sheetTitle
                color: Tones.inkPrimary
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: "body"
                text: "Each agent gets the Tarnwick tools on its next session. Tarnwick backs up the config file before it writes and leaves your other servers alone."
                color: Tones.inkSecondary
                wrapMode: Text.Wrap
            }
        }

        ColumnLayout {
            objectName: "agentRows"
            Layout.fillWidth: true
            spacing: 0

            Divider {}
            Repeater {
                model: sheet.rows
                delegate: ColumnLayout {
                    id: entry
                    // The row's roles (its `id` and `state` would clash with
                    // the item's own properties as required properties).
                    required property var model

                    Layout.fillWidth: true
                    spacing: 0

                    AgentConnectRow {
                        objectName: "connectRow_" + entry.model.id
                        Layout.fillWidth: true
                        row: SheetRules.connectRow(entry.model.id, entry.model.actor, entry.model.name,
                                                   entry.model.note, entry.model.state)
                        highlighted: sheet.highlightedID !== "" && sheet.highlightedID === entry.model.id
                        onConnect: sheet.connectAgent(entry.model.id)
                    }
                    Divider {}
                }
            }

            RowLayout {
                objectName: "otherClientRow"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 14

                Rectangle {
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 8
                    color: Tones.fillChip
                    Text {
                        anchors.centerIn: parent
                        text: "{ }"
                        textFormat: Text.PlainText
                        font: Type.initialsTile
                        color: Tones.inkSecondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: "Any other MCP client"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Type.cardTitle
                        color: Tones.inkPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Paste the server config into its settings"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Type.meta
                        color: Tones.inkTertiary
                    }
                }
                SecondaryButton {
                    objectName: "copyConfigButton"
                    Layout.leftMargin: 2
                    title: "Copy config"
                    onClicked: sheet.copyConfig()
                }
            }
            Divider {}
        }

        Rectangle {
            objectName: "rulesCallout"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            implicitHeight: callout.implicitHeight + 32
            radius: 10
            color: Tones.bgBoard

            RowLayout {
                id: callout
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: "Add Tarnwick rules to this project"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Type.uiMedium
                        color: Tones.inkPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Tells agents in this project to load context first and log their work."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Type.meta
                        color: Tones.inkTertiary
                    }
                }
                AbstractButton {
                    id: addRulesButton
                    objectName: "addRulesButton"
                    Layout.leftMargin: 2
                    implicitWidth: addRulesButton.contentItem ? addRulesButton.contentItem.implicitWidth : 0
                    implicitHeight: addRulesButton.contentItem ? addRulesButton.contentItem.implicitHeight : 0
                    focusPolicy: Qt.TabFocus
                    FocusRing {
                        shown: addRulesButton.visualFocus
                    }
                    text: "Add rules"
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: addRulesButton.text
                    onClicked: rulesMenu.popup(addRulesButton, 0, addRulesButton.height + 4)
                    contentItem: Text {
                        text: addRulesButton.text
                        textFormat: Text.PlainText
                        font: Type.uiMedium
                        color: Tones.inkPrimary
                        opacity: addRulesButton.pressed ? 0.6 : 1
                    }
                    background: null
                }
            }

            FittedMenu {
                id: rulesMenu
                objectName: "rulesMenu"
                font: Type.ui
                palette.window: Tones.bgWindow
                palette.windowText: Tones.inkPrimary
                palette.dark: Tones.lineStrong
                palette.light: Tones.fillChip
                palette.midlight: Tones.fillChip

                MenuEntry {
                    objectName: "rulesClaudeCode"
                    text: "CLAUDE.md \u2014 Claude Code"
                    onTriggered: sheet.addRules("claudeCode")
                }
                MenuEntry {
                    objectName: "rulesAgents"
                    text: "AGENTS.md \u2014 Codex, others"
                    onTriggered: sheet.addRules("agents")
                }
            }
        }

        RowLayout {
            objectName: "connectFooter"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            Text {
                id: message
                objectName: "connectTestMessage"
                visible: sheet.testMessage !== ""
                Layout.fillWidth: true
                text: sheet.testMessage
                textFormat: Text.PlainText
                // Read whole, however many lines the helper's answer or a
                // set-up error takes.
                wrapMode: Text.Wrap
                font: Type.meta
                color: Tones.inkSecondary
            }
            Item {
                Layout.fillWidth: !message.visible
                Layout.minimumWidth: 16
                implicitWidth: 16
            }
            SecondaryButton {
                objectName: "testConnectionButton"
                title: "Test connection"
                onClicked: sheet.test()
            }
            PrimaryButton {
                objectName: "connectDoneButton"
                title: "Done"
                onClicked: sheet.done()
            }
        }
    }
}
