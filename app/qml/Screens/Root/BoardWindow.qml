pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarnwick

// The window while a project board is loaded. Layers, back to front: the
// toolbar over the split view (sidebar, detail column, inspector), which
// alone hears Escape; the banner strip; the command palette; the sheets.
Item {
    id: boardWindow

    required property AppModel model
    required property RootActions actions
    required property RootBindings bindings
    // The task menu of every card and row (TaskContextMenu.actions).
    required property TaskMenuActions taskMenuActions

    objectName: "boardWindow"

    Component.onCompleted: actions.boardAppeared()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RootToolbar {
            id: toolbar
            Layout.fillWidth: true
            model: boardWindow.model
            bindings: boardWindow.bindings
        }

        // The install-location banner stays until dismissed: it takes its
        // own place above the columns instead of covering the stats strip
        // and the titles. The passing ones (busy, notice) float over it.
        Rectangle {
            objectName: "bannerSpace"
            Layout.fillWidth: true
            Layout.preferredHeight: boardWindow.bindings.banner === "installLocation" ? banners.height + 12 : 0
            color: Tones.bgWindow
        }

        SplitView {
            id: split
            objectName: "splitView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            handle: Rectangle {
                implicitWidth: 1
                color: Tones.lineStrong
            }

            Rectangle {
                objectName: "sidebarColumn"
                SplitView.minimumWidth: 216
                SplitView.preferredWidth: 232
                SplitView.maximumWidth: 280
                color: Tones.bgSidebar

                // The sidebar (projects, agents, search) goes here.
                Loader {
                    objectName: "sidebarSlot"
                    anchors.fill: parent
                    Component.onCompleted: setSource(Qt.resolvedUrl("../Board/Sidebar.qml"), {
                        "model": boardWindow.model,
                        "actions": boardWindow.actions
                    })
                }
            }

            DetailColumn {
                objectName: "detailColumn"
                SplitView.fillWidth: true
                SplitView.minimumWidth: 400
                model: boardWindow.model
                bindings: boardWindow.bindings
                taskMenuActions: boardWindow.taskMenuActions
            }

            InspectorColumn {
                objectName: "inspectorColumn"
                visible: boardWindow.bindings.inspectorShown
                SplitView.minimumWidth: 272
                SplitView.preferredWidth: 296
                SplitView.maximumWidth: 360
                model: boardWindow.model
                bindings: boardWindow.bindings
            }
        }
    }

    // Escape closes an open task. It covers the split view only: the
    // palette and the sheets handle Escape themselves.
    Shortcut {
        objectName: "escapeShortcut"
        sequence: "Escape"
        enabled: !boardWindow.model.paletteOpen && !sheets.anyOpen
        onActivated: boardWindow.actions.escape()
    }

    // In the window's overlay, above an open sheet and its dimming, so a
    // sheet's failed write is read while the sheet still holds the input.
    BannerStrip {
        id: banners
        parent: T.Overlay.overlay
        z: 1000
        y: toolbar.height
        width: boardWindow.width
        bindings: boardWindow.bindings
        model: boardWindow.model
    }

    PaletteOverlay {
        anchors.fill: parent
        model: boardWindow.model
    }

    QtObject {
        id: sheets
        readonly property bool anyOpen: boardWindow.model.createSheet >= 0 || boardWindow.model.trashOpen
                                        || boardWindow.model.projectSettingsOpen || boardWindow.model.connectOpen
                                        || boardWindow.model.showUsagePrompt
    }

    // Each sheet is made the first time it is asked for, then kept: the
    // board's first frame shows none of them.
    FileLoader {
        objectName: "newTaskSheetLoader"
        keep: true
        wanted: boardWindow.model.createSheet >= 0
        file: Qt.resolvedUrl("NewTaskSheetHost.qml")

        function values(): var {
            return {
                "model": boardWindow.model
            };
        }
    }

    FileLoader {
        objectName: "trashSheetLoader"
        keep: true
        wanted: boardWindow.model.trashOpen
        file: Qt.resolvedUrl("TrashSheetHost.qml")

        function values(): var {
            return {
                "model": boardWindow.model
            };
        }
    }

    FileLoader {
        objectName: "projectSettingsSheetLoader"
        keep: true
        wanted: boardWindow.model.projectSettingsOpen
        file: Qt.resolvedUrl("ProjectSettingsSheetHost.qml")

        function values(): var {
            return {
                "model": boardWindow.model
            };
        }
    }
}
