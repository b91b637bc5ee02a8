import QtQuick
import Tarnwick

// One card of the overview: its title, an optional subtitle and its content,
// on the card fill with a hairline border. The row stretches it to the
// tallest card beside it; the content stays at the top.
Rectangle {
    id: card

    property string title
    property string subtitle
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 10
    color: Tones.bgCard
    border.width: 1
    border.color: Tones.lineStrong

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        StyledText {
            objectName: "cardTitle"
            width: parent.width
            textStyle: "section"
            text: card.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "cardSubtitle"
            visible: card.subtitle !== ""
            width: parent.width
            textStyle: "small"
            color: Tones.inkTertiary
            text: card.subtitle
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            id: body
            width: parent.width
            height: childrenRect.height
        }
    }
}
