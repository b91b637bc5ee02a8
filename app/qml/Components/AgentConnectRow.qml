pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Tarnwick

// One coding agent that can be connected: avatar, name, a note below it, and
// at the end a button that connects (or retries, or repairs), a spinner while
// connecting, or the connected mark. `row` is the value of
// ComponentVariants::connectRow; every button emits `connect`.
Rectangle {
    id: root

    required property connectRowValue row
    property bool highlighted: false

    signal connect()

    implicitWidth: 520
    implicitHeight: Math.max(avatar.height, texts.implicitHeight, trailing.implicitHeight) + 24
    color: root.highlighted ? Tones.fillChip : "transparent"

    ActorAvatar {
        id: avatar
        objectName: "connectAvatar"
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        actor: root.row.actor
        size: 28
    }

    Column {
        id: texts
        x: avatar.x + avatar.width + 14
        anchors.verticalCenter: parent.verticalCenter
        width: trailing.x - 16 - x
        spacing: 2
        Text {
            objectName: "connectName"
            width: parent.width
            text: root.row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Type.cardTitle
            color: Tones.inkPrimary
        }
        Text {
            objectName: "connectNote"
            width: parent.width
            text: root.row.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Type.meta
            color: Tones.inkTertiary
        }
    }

    // The trailing control: exactly one of the three at a time, made only
    // while shown. (Repeaters rather than a Loader: a Loader makes its item
    // in a context of its own, which this file's bound components refuse.)
    Item {
        id: trailing
        objectName: "connectTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height

        Repeater {
            model: root.row.control !== "busy" && root.row.control !== "done" ? 1 : 0
            delegate: SecondaryButton {
                objectName: "connectButton"
                title: root.row.controlText
                onClicked: root.connect()
            }
        }
        Repeater {
            model: root.row.control === "busy" ? 1 : 0
            delegate: Row {
                objectName: "connectBusy"
                spacing: 8
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 16
                    implicitHeight: 16
                    padding: 0
                    running: true
                    palette.dark: Tones.inkSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.row.controlText
                    font: Type.ui
                    color: Tones.inkSecondary
                }
            }
        }
        Repeater {
            model: root.row.control === "done" ? 1 : 0
            delegate: Row {
                objectName: "connectDone"
                spacing: 6
                Shape {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    ShapePath {
                        strokeColor: Tones.statusOK
                        strokeWidth: 1.8
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        startX: 1.5
                        startY: 6.5
                        PathLine { x: 4.5; y: 9.5 }
                        PathLine { x: 10.5; y: 2.5 }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.row.controlText
                    font: Type.uiMedium
                    color: Tones.statusOK
                }
            }
        }
    }
}
