pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The board's toolbar actions: the backlog button with its popover, the
// filter menu and "New task". The popover's visibility is the model's
// backlogOpen, which the backlog command flips too.
Row {
    id: group

    required property AppModel model
    required property RootBindings bindings

    // The board header (typed) and the toolbar's texts (a map from
    // BoardRules).
    readonly property boardHeaderValue header: model.boardHeader
    readonly property var texts: BoardRules.toolbar("", "", false)
    readonly property int backlogCount: header.backlogCount

    objectName: "boardToolbarActions"
    spacing: 8
    rightPadding: 12

    AbstractButton {
        id: backlogButton
        objectName: "backlogButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 30
        implicitWidth: contentItem.implicitWidth + 24
        padding: 0
        focusPolicy: Qt.TabFocus
        FocusRing {
            shown: backlogButton.visualFocus
        }
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Backlog") + " " + group.backlogCount
        onClicked: group.model.backlogOpen = !group.model.backlogOpen

        background: Rectangle {
            radius: 8
            color: Tones.bgWindow
            border.width: 1
            border.color: Tones.lineStrong
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: 8
                StyledText {
                    textStyle: "ui"
                    text: qsTr("Backlog")
                    color: Tones.inkPrimary
                }
                StyledText {
                    objectName: "backlogCount"
                    textStyle: "ui"
                    text: group.backlogCount.toString()
                    color: Tones.inkTertiary
                }
            }
        }
    }

    // The popover is made the first time it opens: a hidden one would still
    // make and lay out the backlog's first cards as the board appears.
    property Popup popup: null
    Component {
        id: popupComponent
        Popup {
            objectName: "backlogPopup"
            // Below the button, its trailing edge kept inside the window.
            y: backlogButton.height + 6
            x: {
                const centred = (backlogButton.width - width) / 2;
                const window = backlogButton.Window.window;
                if (!window)
                    return centred;
                const left = backlogButton.mapToItem(null, 0, 0).x;
                return Math.min(centred, window.width - 12 - width - left);
            }
            // The popover's own fill stays inside the frame's 1-point border.
            padding: 1
            modal: false
            // It takes the keys while open; the board takes them back once
            // it closes.
            focus: true
            // A press on the button itself toggles through the model instead.
            // Escape is the window's (RootActions.escape): a popup closing on
            // Escape by itself holds back every menu key while it is open.
            closePolicy: Popup.CloseOnPressOutsideParent
            onClosed: group.model.backlogOpen = false
            background: Item {
                // The popover is not modal, so a press it leaves unaccepted
                // goes on to the board under it: its whole face takes them.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                }
                ShadowLayers {
                    anchors.fill: parent
                    token: Shadow.card
                    radius: 10
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: Tones.bgWindow
                    border.width: 1
                    border.color: Tones.lineStrong
                }
            }
            contentItem: BacklogPopover {
                cards: group.model.backlogCards
                onOpenTask: id => group.model.openTask(id)
            }
        }
    }

    FilterMenuButton {
        anchors.verticalCenter: parent.verticalCenter
        model: group.model
        availableTags: group.bindings.availableTags
        availableMilestones: group.bindings.availableMilestones
    }

    PrimaryButton {
        objectName: "newTaskButton"
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("New task")
        shortcut: group.texts ? group.texts.newTaskKey : undefined
        onClicked: group.model.newTask()
    }

    // The popover follows the model's flag, whoever flips it.
    Connections {
        target: group.model
        function onBacklogOpenChanged() { group.syncPopup(); }
    }
    Component.onCompleted: syncPopup()
    // Opening a task takes the board's toolbar away, and the popover with it.
    Component.onDestruction: if (popup !== null && popup.visible) model.backlogOpen = false
    function syncPopup() {
        if (model.backlogOpen && popup === null)
            popup = popupComponent.createObject(backlogButton) as Popup;
        if (model.backlogOpen && !popup.opened)
            popup.open();
        else if (!model.backlogOpen && popup !== null && popup.visible)
            popup.close();
    }
}
