pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// A stored text that may be very long (a description, a plan body), laid
// out in pieces that arrive a few per frame; past the first 64 KB a
// "Show all" entry brings the rest. Plain text, or with `styled` the
// escaped inline Markdown of TextPiecesModel, whose links open only through
// `linkActivated` after a click.
// Inside a scrolled page only the pieces near the visible part keep their
// text and layout: a piece is laid out once to learn its height, and again
// when it scrolls near. Ten megabytes shown whole would otherwise hold thousands
// of laid-out texts, most of a gigabyte, for the few on screen.
Column {
    id: root

    property string text
    property bool styled: false
    property font font: Type.body
    property color color: Tones.inkSecondary
    property color linkColor: Tones.inkPrimary
    readonly property bool held: pieces.held

    // The page's scrolling area (found among the parents), and the part of
    // this text it shows, in this text's own coordinates, a screen's worth
    // beyond each edge.
    property Flickable flickable: null
    property real shownTop: 0
    property real shownBottom: 0

    signal linkActivated(string link)
    // A click on the text itself (plain form only; "Show all" is not the text).
    signal textTapped()

    function followView() {
        if (!flickable)
            return;
        const origin = root.mapToItem(flickable.contentItem, 0, 0);
        shownTop = flickable.contentY - origin.y - flickable.height;
        shownBottom = flickable.contentY - origin.y + 2 * flickable.height;
    }

    Component.onCompleted: {
        for (let item = root.parent; item; item = item.parent) {
            if (item instanceof Flickable) {
                flickable = item;
                break;
            }
        }
        followView();
    }

    Connections {
        target: root.flickable
        function onContentYChanged() { root.followView(); }
        function onHeightChanged() { root.followView(); }
        function onContentHeightChanged() { root.followView(); }
    }

    Repeater {
        model: TextPiecesModel {
            id: pieces
            styled: root.styled
            linkColor: root.linkColor
            text: root.text
        }
        delegate: Text {
            id: slot

            required property int index
            // The height the piece took when last laid out, at that width;
            // negative until it was laid out once.
            property real measured: -1
            property real measuredWidth: 1
            readonly property bool near: measured < 0 || !root.flickable ||
                                         (y + measured >= root.shownTop && y <= root.shownBottom)

            objectName: "textPiece"
            width: root.width
            // A piece away from the view holds no text, so no layout; it keeps
            // its last height, scaled to a new width as wrapped text about is.
            height: near ? implicitHeight : Math.max(0, measured) * measuredWidth / Math.max(1, width)
            // Asked of the model only while near: the pieces away from the
            // view hold no copy of their text either.
            text: near ? pieces.pieceAt(index) : ""
            textFormat: root.styled ? Text.RichText : Text.PlainText
            wrapMode: Text.Wrap
            font: root.font
            color: root.color
            onLinkActivated: link => root.linkActivated(link)
            function measure() {
                if (near) {
                    measured = implicitHeight;
                    measuredWidth = Math.max(1, width);
                }
            }
            onImplicitHeightChanged: measure()
            Component.onCompleted: measure()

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
