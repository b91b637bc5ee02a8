pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// A stored text that may be very long (a description, a plan body), laid
// out in pieces that arrive a few per frame; past the first 64 KB a
// "Show all" entry brings the rest. Plain text, or with `styled` the
// escaped inline Markdown of TextPiecesModel, whose links open only through
// `linkActivated` after a click.
Column {
    id: root

    property string text
    property bool styled: false
    property font font: Type.body
    property color color: Tones.inkSecondary
    property color linkColor: Tones.inkPrimary
    readonly property bool held: pieces.held

    signal linkActivated(string link)
    // A click on the text itself (plain form only; "Show all" is not the text).
    signal textTapped()

    Repeater {
        model: TextPiecesModel {
            id: pieces
            styled: root.styled
            linkColor: root.linkColor
            text: root.text
        }
        delegate: Text {
            required property string piece
            objectName: "textPiece"
            width: root.width
            text: piece
            textFormat: root.styled ? Text.RichText : Text.PlainText
            wrapMode: Text.Wrap
            font: root.font
            color: root.color
            onLinkActivated: link => root.linkActivated(link)

            HoverHandler {
                enabled: root.styled
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
            TapHandler {
                enabled: !root.styled
                onTapped: root.textTapped()
            }
        }
    }

    Text {
        objectName: "showAllText"
        visible: pieces.held
        topPadding: 8
        text: pieces.showAllTitle
        textFormat: Text.PlainText
        font: Type.uiMedium
        color: Tones.inkPrimary
        Accessible.role: Accessible.Button
        Accessible.name: text

        TapHandler {
            onTapped: pieces.showAll()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
