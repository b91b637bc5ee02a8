pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// Agents: connect the supported agents, test the helper, add the rules
// block, and manage the agents the database knows. 500 × 620.
Item {
    id: pane

    required property AppModel model
    required property SettingsController panes
    // True while the pane is on screen; each showing re-reads the agents.
    property bool shown: false

    objectName: "agentsPane"
    implicitWidth: 500
    implicitHeight: 620

    onShownChanged: {
        if (!shown)
            return
        pane.model.refreshConnectStatuses()
        pane.panes.reloadAgents()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        SettingsForm {
            id: form
            width: pane.width

            SettingsGroup {
                Repeater {
                    model: pane.model.connectRows
                    delegate: AgentConnectRow {
                        required property var model
                        readonly property string agentId: model.id
                        objectName: "connectRow_" + agentId
                        width: parent ? parent.width : 460
                        row: pane.panes.connectRow(model.id, model.actor, model.name, model.note, model.state)
                        onConnect: pane.model.connectAgent(agentId)
                    }
                }
            }

            SettingsGroup {
                // The helper's answer reads whole: the row grows with it.
                Item {
                    width: parent.width
                    implicitHeight: Math.max(48, testMessage.implicitHeight + 24)
                    SecondaryButton {
                        id: testButton
                        objectName: "testConnectionButton"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        title: "Test connection"
                        onClicked: pane.model.testConnection()
                    }
                    StyledText {
                        id: testMessage
                        objectName: "testMessage"
                        anchors.left: testButton.right
                        anchors.leftMargin: 12
                        anchors.right: rulesButton.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        wrapMode: Text.Wrap
                        text: pane.model.connectTestMessage
                        color: Tones.inkSecondary
                    }
                    SecondaryButton {
                        id: rulesButton
                        objectName: "addRulesButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        title: "Add rules to…"
                        onClicked: rulesMenu.popup(rulesButton, 0, rulesButton.height)
                        BoardMenu {
                            id: rulesMenu
                            objectName: "rulesMenu"
                            BoardMenuItem {
                                text: "CLAUDE.md — Claude Code"
                                onTriggered: pane.model.addAgentRulesNamed("claudeCode")
                            }
                            BoardMenuItem {
                                text: "AGENTS.md — Codex, others"
                                onTriggered: pane.model.addAgentRulesNamed("agents")
                            }
                        }
                    }
                }
            }

            SettingsGroup {
                header: "Agents"
                StyledText {
                    objectName: "noAgentsText"
                    visible: agentRepeater.count === 0
                    x: 12
                    height: visible ? 40 : 0
                    verticalAlignment: Text.AlignVCenter
                    text: "No agents yet. Connect one above."
                    color: Tones.inkSecondary
                }
                Repeater {
                    id: agentRepeater
                    model: pane.model.managedAgents
                    delegate: AgentAdminRow {
                        required property var model
                        width: parent ? parent.width : 460
                        panes: pane.panes
                        agentId: model.id ?? ""
                    }
                }
            }
        }
    }
}
