import QtQuick
import Tarnwick

// One note of the open task: the author's avatar, name and time over the
// body, on a rounded board-coloured fill. An agent's note may be megabytes
// long: the body comes in pieces like a description, the rest behind
// "Show all".
Rectangle {
    id: block

    required property detailNote note

    implicitHeight: Math.max(avatar.height, column.implicitHeight) + 24
    radius: 10
    color: Tones.bgBoard

    ActorAvatar {
        id: avatar
        x: 12
        y: 12
        size: 18
        actor: block.note.actor
    }

    Column {
        id: column
        x: avatar.x + avatar.width + 12
        y: 12
        width: block.width - x - 12
        spacing: 4

        Row {
            objectName: "noteHeader"
            width: parent.width
            spacing: 0
            Text {
                objectName: "noteAuthor"
                text: block.note.actor.displayName
                textFormat: Text.PlainText
                font.family: Type.meta.family
                font.pointSize: Type.meta.pointSize
                font.weight: Font.DemiBold
                color: Tones.inkPrimary
            }
            Text {
                objectName: "noteTime"
                text: "  " + block.note.timeText
                textFormat: Text.PlainText
                font: Type.meta
                color: Tones.inkSecondary
            }
        }
        LongText {
            objectName: "noteBody"
            width: parent.width
            text: block.note.body
            font: Type.body
            color: Tones.inkPrimary
        }
    }
}
