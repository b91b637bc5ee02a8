pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarnwick

// The settings window's content: a row of tabs (each a symbol over its
// title) over the selected pane. The
// view is as large as the selected pane. Each time it comes on screen it
// opens the tab capture mode asked for, if any.
Item {
    id: view

    required property AppModel model
    required property Preferences preferences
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

    // A tab's face: its symbol over its title, as wide as the wider of the two.
    component TabFace: Item {
        id: face
        property string symbolName
        property string title
        property bool selected
        implicitWidth: Math.max(faceTitle.implicitWidth, faceSymbol.width)
        SettingsTabSymbol {
            id: faceSymbol
            objectName: "settingsTabSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5
            size: 18
            name: face.symbolName
            color: face.selected ? Tones.inkPrimary : Tones.inkSecondary
        }
        StyledText {
            id: faceTitle
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            textStyle: face.selected ? "uiMedium" : "ui"
            text: face.title
            color: face.selected ? Tones.inkPrimary : Tones.inkSecondary
        }
    }

    SettingsController {
        id: controller
        model: view.model
    }

    Rectangle {
        id: tabs

        property int currentIndex: 0

        objectName: "settingsTabs"
        width: view.width
        height: 60
        color: Tones.bgWindow
        Accessible.role: Accessible.PageTabList

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Tones.lineStrong
        }

        Row {
            anchors.centerIn: parent
            spacing: 2

            Repeater {
                model: controller.tabs()
                delegate: T.AbstractButton {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool selected: tabs.currentIndex === index
                    objectName: "settingsTab_" + modelData.tab
                    text: modelData.title
                    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + 16
                    implicitHeight: 46
                    focusPolicy: Qt.TabFocus
                    FocusRing {
                        shown: tab.visualFocus
                    }
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    onClicked: tabs.currentIndex = index
                    background: Rectangle {
                        radius: 7
                        color: tab.selected || tab.hovered ? Tones.fillChip : "transparent"
                        opacity: tab.selected ? 1 : 0.6
                    }
                    // The tab's symbol over its title.
                    contentItem: TabFace {
                        symbolName: tab.modelData.symbol
                        title: tab.text
                        selected: tab.selected
                    }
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
