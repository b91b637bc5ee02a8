import QtQuick
import Tarnwick

// The first-run screen, shown while there is no project to display: create
// the first project from a repository folder, or connect an agent.
Rectangle {
    id: welcome

    required property AppModel model

    objectName: "welcomeView"
    color: Tones.bgBoard

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 20

        Column {
            width: parent.width
            spacing: 12

            WelcomeSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 34
                color: Tones.inkTertiary
            }

            Text {
                objectName: "welcomeTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Welcome to Tarnwick"
                textFormat: Text.PlainText
                font: Type.sheetTitle
                color: Tones.inkPrimary
            }

            Text {
                objectName: "welcomeText"
                width: parent.width
                text: "One board you and your coding agents share. Pick a repo to start your first project."
                textFormat: Text.PlainText
                font: Type.body
                color: Tones.inkSecondary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            PrimaryButton {
                objectName: "createFirstProjectButton"
                title: "Create your first project…"
                onClicked: welcome.model.createFirstProject()
            }

            SecondaryButton {
                objectName: "connectAgentButton"
                title: "Connect an agent"
                onClicked: welcome.model.openConnect()
            }
        }
    }
}
