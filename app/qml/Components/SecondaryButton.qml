import QtQuick
import QtQuick.Templates as T
import Tarnwick

// The outlined button, with an optional count after its title.
T.AbstractButton {
    id: button

    property string title
    // An integer, or undefined for none.
    property var count: undefined
    readonly property bool hasCount: typeof count === "number"

    text: title
    padding: 0
    implicitHeight: 30
    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + 24
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: button.visualFocus
    }
    Accessible.role: Accessible.Button
    Accessible.name: hasCount ? title + " " + count : title

    background: Rectangle {
        radius: 8
        color: Tones.bgWindow
        border.width: 1
        border.color: Tones.lineStrong
    }

    contentItem: Item {
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        Row {
            anchors.centerIn: parent
            spacing: 8

            StyledText {
                objectName: "title"
                textStyle: "ui"
                text: button.title
                color: Tones.inkPrimary
            }
            StyledText {
                objectName: "count"
                visible: button.hasCount
                textStyle: "ui"
                text: button.hasCount ? Math.trunc(button.count).toString() : ""
                color: Tones.inkTertiary
            }
        }
    }
}
