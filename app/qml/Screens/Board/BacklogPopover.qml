pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarnwick

// The project's parked tasks: a header, then the cards (or "Nothing in the
// backlog"). A tap opens a card's task; a card dragged onto a board lane is
// scheduled there. The list scrolls beyond 440.
Rectangle {
    id: popover

    // The backlog's keyed card model (roles of BoardRows' cards).
    required property KeyedListModel cards

    signal openTask(string id)

    objectName: "backlogPopover"
    implicitWidth: 360
    implicitHeight: stack.implicitHeight + 32
    color: Tones.bgWindow
    radius: 10

    Column {
        id: stack
        x: 16
        y: 16
        width: popover.width - 32
        spacing: 12

        Column {
            width: parent.width
            spacing: 4
            StyledText {
                objectName: "backlogTitle"
                textStyle: "section"
                text: qsTr("Parked tasks")
                color: Tones.inkPrimary
            }
            StyledText {
                width: parent.width
                textStyle: "small"
                text: qsTr("Agents don\u2019t pick these up until you move them to Todo.")
                color: Tones.inkTertiary
                wrapMode: Text.Wrap
            }
        }

        StyledText {
            objectName: "backlogEmpty"
            visible: popover.cards.count === 0
            topPadding: 12
            bottomPadding: 12
            textStyle: "ui"
            text: qsTr("Nothing in the backlog")
            color: Tones.inkTertiary
        }

        // The scroll bar sits in the popover's right margin, beside the
        // cards, which keep their full width whether it shows or not.
        ScrollView {
            id: scroll
            objectName: "backlogScroll"
            visible: popover.cards.count > 0
            width: parent.width + rightPadding
            height: Math.min(440, list.contentHeight)
            rightPadding: (16 + ScrollBar.vertical.width) / 2
            clip: true
            ScrollBar.vertical.policy: list.contentHeight > 440 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            ListView {
                id: list
                objectName: "backlogCards"
                model: popover.cards
                spacing: 10
                interactive: contentHeight > 440
                boundsBehavior: Flickable.StopAtBounds
                delegate: CardSlot {
                    id: slot

                    objectName: "backlogCard"
                    width: ListView.view.width
                    height: face.implicitHeight

                    TaskCard {
                        id: face
                        anchors.fill: parent
                        card: slot.card
                        opacity: drag.active ? 0.4 : 1
                    }
                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        // Takes the press for itself: the board card under
                        // the popover must not see it.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: popover.openTask(slot.taskId)
                    }
                    DragHandler {
                        id: drag
                        target: null
                        onActiveChanged: {
                            if (active)
                                proxy.begin(slot, centroid.scenePosition);
                            else
                                proxy.end(slot);
                        }
                        onCentroidChanged: if (active) proxy.follow(centroid.scenePosition)
                        onCanceled: proxy.cancel()
                    }
                }
            }
        }
    }

    // Above the popover and the board alike while a card travels out.
    CardDragProxy {
        id: proxy
        parent: popover.T.Overlay.overlay
        z: 1000
    }
}
