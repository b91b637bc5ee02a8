import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The toolbar's leading item while a task is open: the way back to the board
// ("Norvel", or "Back" without a project name), then "/" and the task key.
Row {
    id: crumb

    required property string key
    required property string projectName

    readonly property var texts: BoardRules.toolbar(projectName, "", false)
    readonly property string backHelp: texts.backHelp

    signal back()

    objectName: "detailBreadcrumb"
    spacing: 8

    AbstractButton {
        id: backButton
        objectName: "backButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 30
        implicitWidth: contentItem.implicitWidth + 24
        padding: 0
        focusPolicy: Qt.TabFocus
        FocusRing {
            shown: backButton.visualFocus
        }
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: crumb.texts.backName
        PlainToolTip {
            visible: backButton.hovered
            text: crumb.backHelp
        }
        onClicked: crumb.back()

        background: Rectangle {
            radius: 8
            color: backButton.hovered ? Tones.fillChip : Tones.bgWindow
            border.width: 1
            border.color: Tones.lineStrong
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: 4
                SymbolGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: 10
                    color: Tones.inkPrimary
                }
                StyledText {
                    objectName: "backTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: "ui"
                    text: crumb.texts.backTitle
                    color: Tones.inkPrimary
                }
            }
        }
    }

    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        textStyle: "ui"
        text: "/"
        color: Tones.inkTertiary
    }
    StyledText {
        objectName: "breadcrumbKey"
        anchors.verticalCenter: parent.verticalCenter
        textStyle: "mono"
        text: crumb.key
        color: Tones.inkSecondary
        maximumLineCount: 1
    }
}
