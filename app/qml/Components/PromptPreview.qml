import QtQuick
import Tarnwick

// The hand-off prompt just put on the clipboard, shown whole so the person
// sees what an agent will get. The text can be selected and copied.
Item {
    id: root

    property string prompt

    implicitWidth: 420
    implicitHeight: header.height + body.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Tones.bgPrompt
    }

    Item {
        id: header
        width: root.width
        height: Math.max(title.implicitHeight, hint.implicitHeight) + 20

        Text {
            id: title
            objectName: "promptTitle"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, hint.x - 16 - x)
            elide: Text.ElideRight
            text: "Prompt on your clipboard"
            font.family: Type.meta.family
            font.pointSize: Type.meta.pointSize
            font.weight: Font.DemiBold
            color: Tones.inkPrimary
        }
        Text {
            id: hint
            objectName: "promptHint"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Paste it into any agent"
            font: Type.meta
            color: Tones.inkSecondary
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Tones.lineSubtle
        }
    }

    TextEdit {
        id: body
        objectName: "promptBody"
        x: 12
        y: header.height + 12
        width: root.width - 24
        text: root.prompt
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        persistentSelection: false
        wrapMode: TextEdit.Wrap
        font: Type.monoBlock
        color: Tones.inkSecondary
        selectionColor: Tones.buttonPrimary
        selectedTextColor: Tones.buttonPrimaryInk
    }

    // The outline over everything, so the header's rule meets it cleanly.
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Tones.lineStrong
    }
}
