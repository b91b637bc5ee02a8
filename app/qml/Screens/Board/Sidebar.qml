pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// The first column of the board window: the search launcher, the projects
// with the new-project row, the agents, and the links at the bottom. It also
// holds the project rows' rename and remove dialogs.
Rectangle {
    id: sidebar

    required property AppModel model
    required property RootActions actions

    readonly property var hints: BoardRules.sidebarHints()
    property string renamingId: ""
    property string removingId: ""
    property string removingName: ""
    // The project rows' rename and remove dialogs, made the first time one
    // is asked for, then kept: the board's first frame shows neither.
    property var renameDialog: null
    property var removeDialog: null

    objectName: "sidebar"
    color: Tones.bgSidebar

    // The launcher never keeps the focus: it opens the palette and gives the
    // focus up. A new token value forces the focus there (not the first one).
    function launchSearch() {
        // The focus is given up before the palette opens: the palette takes
        // it as it is made, and taking it back here would leave its field
        // without the keys.
        searchField.focus = false;
        sidebar.forceActiveFocus();
        sidebar.model.paletteOpen = true;
    }
    Connections {
        target: sidebar.model
        function onSearchFocusTokenChanged() { searchField.forceActiveFocus(); }
    }

    ColumnLayout {
        x: 12
        y: 16
        width: sidebar.width - 24
        height: sidebar.height - 28
        spacing: 16

        Rectangle {
            objectName: "searchLauncher"
            Layout.fillWidth: true
            implicitHeight: launcherRow.implicitHeight + 16
            radius: 8
            color: Tones.bgWindow
            border.width: 1
            border.color: Tones.lineStrong

            RowLayout {
                id: launcherRow
                x: 12
                y: 8
                width: parent.width - 24
                spacing: 8
                Text {
                    text: "\u2315"
                    font: Type.ui
                    color: Tones.inkTertiary
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Search or jump to")
                    placeholderTextColor: Tones.inkTertiary
                    text: sidebar.model.searchText
                    onTextEdited: sidebar.model.searchText = text
                    font: Type.ui
                    color: Tones.inkPrimary
                    background: null
                    padding: 0
                    onActiveFocusChanged: if (activeFocus) sidebar.launchSearch()
                }
                Text {
                    objectName: "searchHint"
                    textFormat: Text.PlainText
                    text: sidebar.hints.search
                    font: Type.small
                    color: Tones.inkTertiary
                }
            }
        }

        ColumnLayout {
            objectName: "projectsSection"
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.leftMargin: 8
                Layout.bottomMargin: 4
                text: qsTr("Projects")
                font.family: Type.small.family
                font.pixelSize: Type.small.pixelSize
                font.weight: Font.DemiBold
                color: Tones.inkTertiary
            }
            Repeater {
                model: sidebar.model.projectRows
                delegate: ProjectSidebarRow {
                    required property int index
                    // The row as a map (its "id" role names no property); none
                    // for a removed row's delegate on its way out.
                    readonly property var row: sidebar.model.projectRows.get(index)
                    Layout.fillWidth: true
                    projectId: row?.id ?? ""
                    copyPathHint: sidebar.hints.copyPath
                    onSelected: id => sidebar.model.switchProject(id)
                    onRenameRequested: (id, name) => sidebar.askRename(id, name)
                    onRevealRequested: path => sidebar.model.revealProject(path)
                    onCopyPathRequested: path => sidebar.model.copyText(path)
                    onSettingsRequested: id => {
                        sidebar.model.switchProject(id);
                        sidebar.model.projectSettingsOpen = true;
                    }
                    onRemoveRequested: (id, name) => sidebar.askRemove(id, name)
                }
            }
            AbstractButton {
                id: newProject
                objectName: "newProjectRow"
                Layout.fillWidth: true
                implicitHeight: contentItem.implicitHeight + 12
                Accessible.name: qsTr("New project")
                Accessible.description: qsTr("Choose a repo folder")
                FocusRing {
                    shown: newProject.visualFocus
                    inset: true
                    cornerRadius: 7
                }
                PlainToolTip {
                    visible: newProject.hovered
                    text: sidebar.hints.newProject
                }
                onClicked: sidebar.model.newProject()
                background: Rectangle {
                    radius: 7
                    color: newProject.hovered ? Tones.fillChip : "transparent"
                }
                // As tall as its row (no id may name the row: the content
                // item is made later than the button).
                contentItem: Item {
                    implicitHeight: childrenRect.height
                    RowLayout {
                        x: 8
                        y: 6
                        width: parent.width - 12
                        spacing: 9
                        NewProjectGlyph {}
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("New project")
                            font: Type.sidebarItem
                            color: newProject.hovered ? Tones.inkPrimary : Tones.inkSecondary
                        }
                        Text {
                            Layout.rightMargin: 8
                            textFormat: Text.PlainText
                            text: sidebar.hints.newProjectKey
                            font: Type.small
                            color: Tones.inkTertiary
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "agentsSection"
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.leftMargin: 8
                Layout.bottomMargin: 4
                text: qsTr("Agents")
                font.family: Type.small.family
                font.pixelSize: Type.small.pixelSize
                font.weight: Font.DemiBold
                color: Tones.inkTertiary
            }
            Text {
                visible: sidebar.model.agentRows.count === 0
                Layout.leftMargin: 8
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                text: qsTr("No agents yet")
                font: Type.sidebarItem
                color: Tones.inkTertiary
            }
            Repeater {
                model: sidebar.model.agentRows
                delegate: RowLayout {
                    id: agentRow
                    required property actor actor
                    required property string statusLine
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 9
                    ActorAvatar {
                        actor: agentRow.actor
                        size: 18
                    }
                    // A long name or status is cut with an ellipsis at the
                    // sidebar's edge.
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0
                        Layout.rightMargin: 8
                        spacing: 0
                        Text {
                            objectName: "agentName"
                            Layout.fillWidth: true
                            text: agentRow.actor.displayName
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font: Type.ui
                            color: Tones.inkPrimary
                        }
                        Text {
                            objectName: "agentStatusLine"
                            Layout.fillWidth: true
                            text: agentRow.statusLine
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font: Type.small
                            color: Tones.inkTertiary
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        ColumnLayout {
            objectName: "sidebarLinks"
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: [
                    { title: qsTr("Connect an agent"), glyph: "+", emphasized: true, link: "connect" },
                    { title: qsTr("Trash"), glyph: "\u2326", emphasized: false, link: "trash" },
                    { title: qsTr("Settings"), glyph: "\u2699", emphasized: false, link: "settings" }
                ]
                delegate: AbstractButton {
                    id: link
                    required property var modelData
                    objectName: "link_" + modelData.link
                    Layout.fillWidth: true
                    implicitHeight: contentItem.implicitHeight + 12
                    Accessible.name: modelData.title
                    background: null
                    FocusRing {
                        shown: link.visualFocus
                        inset: true
                        cornerRadius: 7
                    }
                    onClicked: {
                        if (modelData.link === "connect")
                            sidebar.model.openConnect();
                        else if (modelData.link === "trash")
                            sidebar.model.openTrash();
                        else
                            sidebar.actions.openSettings();
                    }
                    contentItem: Item {
                        implicitHeight: childrenRect.height
                        RowLayout {
                            x: 8
                            y: 6
                            spacing: 9
                            Text {
                                Layout.preferredWidth: 18
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: link.modelData.glyph
                                font: link.modelData.emphasized ? Type.sidebarItemSelected : Type.sidebarItem
                                color: link.modelData.emphasized ? Tones.inkPrimary : Tones.inkSecondary
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: link.modelData.title
                                font: link.modelData.emphasized ? Type.sidebarItemSelected : Type.sidebarItem
                                color: link.modelData.emphasized ? Tones.inkPrimary : Tones.inkSecondary
                            }
                        }
                    }
                }
            }
        }
    }

    function askRename(id: string, name: string) {
        if (sidebar.renameDialog === null)
            sidebar.renameDialog = sidebar.makeDialog("ProjectRenameDialog.qml");
        sidebar.renameDialog.ask(id, name);
    }

    function makeDialog(file: string): var {
        return Qt.createComponent(Qt.resolvedUrl(file)).createObject(sidebar, { "sidebar": sidebar });
    }

    function askRemove(id: string, name: string) {
        if (sidebar.removeDialog === null)
            sidebar.removeDialog = sidebar.makeDialog("ProjectRemoveDialog.qml");
        sidebar.removeDialog.ask(id, name);
    }
}
