import QtQuick
import QtQuick.Layouts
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

    ColumnLayout {
        id: stack
        x: 20
        y: 20
        width: guide.width - 40
        spacing: 0

        Text {
            objectName: "guideHeading"
            text: qsTr("No tasks yet")
            font: Type.windowTitle
            color: Tones.inkPrimary
            Accessible.role: Accessible.Heading
        }
        Text {
            objectName: "guideLead"
            Layout.topMargin: 4
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: guide.texts.leadLine
            font: Type.lead
            color: Tones.inkSecondary
        }
        Rectangle {
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Layout.fillWidth: true
            implicitHeight: 1
            color: Tones.lineSubtle
        }

        // Side by side where the three fit, else one above the other: in a
        // narrow window the second step's button would push the third step
        // over it.
        GridLayout {
            objectName: "guideSteps"
            Layout.fillWidth: true
            columns: stack.width >= 3 * 230 + 2 * 24 ? 3 : 1
            columnSpacing: 24
            rowSpacing: 16

            GuideStep {
                objectName: "guideStep1"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                number: 1
                done: guide.texts.connected
                title: qsTr("Connect an agent")
                accessibleName: guide.texts.step1Name

                // Agents name themselves: a name of any length takes at most
                // three lines, so the guide's height stays what it measures.
                Text {
                    objectName: "connectedLine"
                    visible: guide.texts.connected
                    Layout.fillWidth: true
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
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Give Claude Code, Cursor or Codex the Tarnwick tools.")
                    font: Type.stepBody
                    color: Tones.inkSecondary
                }
                SecondaryButton {
                    objectName: "guideConnectButton"
                    visible: !guide.texts.connected
                    Layout.topMargin: 8
                    title: qsTr("Connect an agent")
                    onClicked: guide.connectRequested()
                }
            }

            GuideStep {
                objectName: "guideStep2"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                number: 2
                title: qsTr("Copy the setup prompt")
                accessibleName: guide.texts.step2Name

                Text {
                    objectName: "copyLine"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: guide.texts.copyLine
                    textFormat: Text.PlainText
                    font: Type.stepBody
                    color: Tones.inkSecondary
                }
                PrimaryButton {
                    objectName: "copySetupPromptButton"
                    Layout.topMargin: 8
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

            GuideStep {
                objectName: "guideStep3"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                number: 3
                title: qsTr("Watch the board fill")
                accessibleName: guide.texts.step3Name

                Text {
                    Layout.fillWidth: true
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
