pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// One project in the sidebar: glyph, name, open count and, while an agent was
// just at work here, a breathing dot in its hue. The ellipsis (kept in place,
// transparent unless the row is selected, hovered or focused) and a right
// click open the project menu.
Rectangle {
    id: row

    required property string name
    required property string glyph
    required property int openCount
    required property string activeAgentHueHex
    required property string repoPath
    required property bool isCurrent
    required property string projectId
    required property string copyPathHint

    readonly property bool hovering: hover.hovered
    readonly property bool highlighted: isCurrent || hovering
    readonly property bool showsMenuButton: highlighted || selectButton.activeFocus || menuButton.activeFocus
    // The project menu, made the first time it opens.
    property BoardMenu menu: null

    signal selected(string id)
    signal renameRequested(string id, string name)
    signal revealRequested(string path)
    signal copyPathRequested(string path)
    signal settingsRequested(string id)
    signal removeRequested(string id, string name)

    objectName: "projectRow"
    implicitHeight: content.implicitHeight + 12
    radius: 7
    color: highlighted ? Tones.fillChip : "transparent"
    Behavior on color {
        ColorAnimation {
            duration: Motion.hover.duration
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => row.openMenu(row, eventPoint.position.x, eventPoint.position.y)
    }

    RowLayout {
        id: content
        x: 8
        y: 6
        width: row.width - 12
        spacing: 4

        AbstractButton {
            id: selectButton
            objectName: "projectSelectButton"
            Layout.fillWidth: true
            focusPolicy: Qt.TabFocus
            FocusRing {
                shown: selectButton.visualFocus
            }
            Accessible.name: BoardRules.projectRowName(row.name, row.openCount)
            Accessible.selected: row.isCurrent
            onClicked: row.selected(row.projectId)
            background: null
            contentItem: RowLayout {
                spacing: 9
                ProjectGlyph {
                    letter: row.glyph
                    isSelected: row.isCurrent
                }
                Text {
                    objectName: "projectName"
                    // Takes what the glyph, dot and count leave, and no
                    // more: a long name is cut with an ellipsis instead of
                    // pushing the count and the menu button out.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: row.isCurrent ? Type.sidebarItemSelected : Type.sidebarItem
                    color: row.highlighted ? Tones.inkPrimary : Tones.inkSecondary
                }
                BreathingDot {
                    visible: row.activeAgentHueHex !== ""
                    size: 6
                    hue: row.activeAgentHueHex !== "" ? Tones.hex(row.activeAgentHueHex) : Tones.inkSecondary
                }
                Text {
                    objectName: "projectOpenCount"
                    textFormat: Text.PlainText
                    Layout.minimumWidth: implicitWidth
                    text: row.openCount
                    font: Type.meta
                    color: Tones.inkTertiary
                }
            }
        }

        AbstractButton {
            id: menuButton
            objectName: "projectMenuButton"
            Layout.minimumWidth: 22
            implicitWidth: 22
            implicitHeight: 22
            opacity: row.showsMenuButton ? 1 : 0
            focusPolicy: Qt.TabFocus
            FocusRing {
                shown: menuButton.visualFocus
            }
            Accessible.name: qsTr("Project actions for ") + row.name
            // The help gives way to the menu it opened.
            PlainToolTip {
                visible: menuButton.hovered && (row.menu === null || !row.menu.visible)
                text: qsTr("Project actions")
            }
            onClicked: row.openMenu(menuButton, 0, menuButton.height)
            background: null
            contentItem: Text {
                text: "\u2026"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Type.uiMedium
                color: Tones.inkSecondary
            }
        }
    }

    function openMenu(parentItem: Item, x: real, y: real) {
        if (row.menu === null)
            row.menu = projectMenu.createObject(row) as BoardMenu;
        row.menu.popup(parentItem, x, y);
    }

    Component {
        id: projectMenu
        BoardMenu {
            objectName: "projectMenu"
            BoardMenuItem {
                objectName: "renameItem"
                text: qsTr("Rename…")
                onTriggered: row.renameRequested(row.projectId, row.name)
            }
            BoardMenuItem {
                objectName: "revealItem"
                text: qsTr("Show in File Manager")
                enabled: row.repoPath !== ""
                onTriggered: row.revealRequested(row.repoPath)
            }
            BoardMenuItem {
                objectName: "copyPathItem"
                text: row.isCurrent && row.copyPathHint !== "" ? qsTr("Copy path") + "  " + row.copyPathHint : qsTr("Copy path")
                enabled: row.repoPath !== ""
                onTriggered: row.copyPathRequested(row.repoPath)
            }
            BoardMenuItem {
                objectName: "settingsItem"
                text: qsTr("Project settings…")
                onTriggered: row.settingsRequested(row.projectId)
            }
            MenuDivider {}
            BoardMenuItem {
                objectName: "removeItem"
                text: qsTr("Remove from Tarnwick…")
                destructive: true
                onTriggered: row.removeRequested(row.projectId, row.name)
            }
        }
    }
}
