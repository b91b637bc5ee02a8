import QtQuick
import Tarnwick

// The card over an empty board: connect an agent, copy the setup prompt,
// watch the board fill. Its texts come from BoardRules.guide.
Rectangle {
    id: guide

    required property AppModel model
    property var texts: BoardRules.guide(model)
    readonly property bool copied: model.setupPromptCopied

    signal connectRequested()
    signal copyRequested()

    objectName: "firstRunGuide"
    implicitHeight: stack.implicitHeight + 40
    radius: 10
    color: Tones.bgWindow
    border.width: 1
    border.color: Tones.lineStrong

    function reread() {
        texts = BoardRules.guide(model);
    }
    Connections {
        target: guide.model
        function onConnectStatesChanged() { guide.reread(); }
        function onLoadedChanged() { guide.reread(); }
    }

    // Positioners, not layouts, all the way down: each text's height then
    // follows the width it has now (see GuideStep).
    Column {
        id: stack
        x: 20
        y: 20
        width: guide.width - 40

        Text {
            objectName: "guideHeading"
            width: stack.width
            elide: Text.ElideRight
            text: qsTr("No tasks yet")
            font: Type.windowTitle
            color: Tones.inkPrimary
            Accessible.role: Accessible.Heading
        }
        Item {
            width: 1
            height: 4
        }
        Text {
            objectName: "guideLead"
            width: stack.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: guide.texts.leadLine
            font: Type.lead
            color: Tones.inkSecondary
        }
        Item {
            width: stack.width
            height: 33
            Rectangle {
                y: 16
                width: parent.width
                height: 1
                color: Tones.lineSubtle
            }
        }

        // Side by side where the three fit, else one above the other: in a
        // narrow window the second step's button would push the third step
        // over it.
        Grid {
            id: steps

            readonly property bool across: stack.width >= 3 * 230 + 2 * 24
            readonly property real stepWidth: across ? (stack.width - 2 * columnSpacing) / 3 : stack.width

            objectName: "guideSteps"
            columns: across ? 3 : 1
            columnSpacing: 24
            rowSpacing: 16

            GuideStep {
                id: step1
                objectName: "guideStep1"
                width: steps.stepWidth
                number: 1
                done: guide.texts.connected
                title: qsTr("Connect an agent")
                accessibleName: guide.texts.step1Name

                // Agents name themselves: a name of any length takes at most
                // three lines.
                Text {
                    objectName: "connectedLine"
                    visible: guide.texts.connected
                    width: step1.bodyWidth
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: guide.texts.connectedLine
                    textFormat: Text.PlainText
                    font: Type.stepBody
                    color: Tones.statusOK
                }
                Text {
                    objectName: "connectInvitation"
                    visible: !guide.texts.connected
                    width: step1.bodyWidth
                    wrapMode: Text.Wrap
                    text: qsTr("Give Claude Code, Cursor or Codex the Tarnwick tools.")
                    font: Type.stepBody
                    color: Tones.inkSecondary
                }
                Item {
                    visible: !guide.texts.connected
                    width: connectButton.width
                    height: connectButton.height + 8
                    SecondaryButton {
                        id: connectButton
                        objectName: "guideConnectButton"
                        y: 8
                        title: qsTr("Connect an agent")
                        onClicked: guide.connectRequested()
                    }
                }
            }

            GuideStep {
                id: step2
                objectName: "guideStep2"
                width: steps.stepWidth
                number: 2
                title: qsTr("Copy the setup prompt")
                accessibleName: guide.texts.step2Name

                Text {
                    objectName: "copyLine"
                    width: step2.bodyWidth
                    wrapMode: Text.Wrap
                    text: guide.texts.copyLine
                    textFormat: Text.PlainText
                    font: Type.stepBody
                    color: Tones.inkSecondary
                }
                Item {
                    width: copyButton.width
                    height: copyButton.height + 8
                    PrimaryButton {
                        id: copyButton
                        objectName: "copySetupPromptButton"
                        y: 8
                        minWidth: 108
                        title: guide.copied ? qsTr("Copied") : qsTr("Copy setup prompt")
                        systemImage: guide.copied ? "checkmark" : "doc.on.doc"
                        Accessible.description: qsTr("Copies a prompt that asks your agent to plan this project")
                        onClicked: guide.copyRequested()
                        Behavior on implicitWidth {
                            NumberAnimation {
                                duration: Motion.reduceMotion ? Motion.reduced.duration : Motion.pop.duration
                            }
                        }
                    }
                }
            }

            GuideStep {
                id: step3
                objectName: "guideStep3"
                width: steps.stepWidth
                number: 3
                title: qsTr("Watch the board fill")
                accessibleName: guide.texts.step3Name

                Text {
                    width: step3.bodyWidth
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: guide.texts.watchLine
                    font: Type.stepBody
                    color: Tones.inkSecondary
                }
            }
        }
    }
}
