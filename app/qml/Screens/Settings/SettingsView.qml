import Tarnwick
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T

// The settings window's content: a row of tabs over the selected pane. The
// view is as large as the selected pane. Each time it comes on screen it
// opens the tab capture mode asked for, if any.
Item {
    id: view

    required property QtObject model
    required property QtObject preferences
    required property var appearanceChoices
    // True while the settings window is on screen.
    property bool shown: false
    readonly property Item currentPane: stack.children[tabs.currentIndex] || null

    objectName: "settingsView"
    implicitWidth: currentPane ? currentPane.implicitWidth : 500
    implicitHeight: tabs.height + (currentPane ? currentPane.implicitHeight : 0)

    function preselect() {
        const index = controller.captureTabIndex()
        if (index >= 0)
            tabs.currentIndex = index
    }

    onShownChanged: if (shown) preselect()
    Component.onCompleted: if (shown) preselect()

    SettingsController {
        id: controller
        model: view.model
    }

    T.TabBar {
        id: tabs
        objectName: "settingsTabs"
        width: view.width
        height: 52
        background: Rectangle {
            color: Palette.bgWindow
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Palette.lineStrong
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 4
                Repeater {
                    model: tabs.contentModel
                }
            }
        }

        Repeater {
            model: controller.tabs()
            delegate: T.TabButton {
                id: tab
                required property var modelData
                objectName: "settingsTab_" + modelData.tab
                text: modelData.title
                implicitWidth: label.implicitWidth + 20
                implicitHeight: 32
                Accessible.name: modelData.title
                background: Rectangle {
                    radius: 7
                    color: tab.checked ? Palette.fillChip : (tab.hovered ? Qt.rgba(Palette.fillChip.r, Palette.fillChip.g, Palette.fillChip.b, 0.5) : "transparent")
                }
                contentItem: StyledText {
                    id: label
                    textStyle: tab.checked ? "uiMedium" : "ui"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: tab.text
                    color: tab.checked ? Palette.inkPrimary : Palette.inkSecondary
                }
            }
        }
    }

    StackLayout {
        id: stack
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: tabs.currentIndex

        GeneralSettingsPane {
            panes: controller
            preferences: view.preferences
            appearanceChoices: view.appearanceChoices
            shown: view.shown && tabs.currentIndex === 0
        }
        ShortcutsSettingsPane {
            panes: controller
            preferences: view.preferences
        }
        AgentsSettingsPane {
            model: view.model
            panes: controller
            shown: view.shown && tabs.currentIndex === 2
        }
        UsageSettingsPane {
            model: view.model
            panes: controller
            preferences: view.preferences
        }
        NotificationsSettingsPane {
            panes: controller
            preferences: view.preferences
        }
        DataSettingsPane {
            panes: controller
        }
        AboutSettingsPane {
            panes: controller
        }
    }
}
