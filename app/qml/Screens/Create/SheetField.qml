import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// A multi-line text field of the new task sheet: body text on the board
// colour in a rounded, outlined box, growing with its text between
// `minLines` and `maxLines` lines and scrolling beyond.
Rectangle {
    id: field

    property alias text: area.text
    property string placeholder
    property int minLines: 1
    property int maxLines: 2
    property alias editor: area

    readonly property int shownLines: Math.max(field.minLines, Math.min(field.maxLines, area.lineCount))
    // The height the text area really gives a line (its document's, which is
    // not the font's line spacing): a view a whole number of these tall
    // shows whole lines when it scrolls to the caret, never half a line.
    readonly property real lineHeight: area.lineCount > 0 && area.contentHeight > 0
                                       ? area.contentHeight / area.lineCount : metrics.lineSpacing

    implicitHeight: Math.ceil(shownLines * lineHeight) + 24
    radius: 8
    color: Tones.bgBoard
    border.width: 1
    border.color: Tones.lineStrong

    FocusRing {
        shown: area.activeFocus
        cornerRadius: field.radius
    }

    FontMetrics {
        id: metrics
        font: Type.body
    }

    // The vertical padding sits outside the clipped view, so a scrolled
    // text never draws its first or last line into it.
    ScrollView {
        anchors.fill: parent
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        clip: true

        TextArea {
            id: area
            objectName: field.objectName + "Text"
            leftPadding: 11
            rightPadding: 11
            topPadding: 0
            bottomPadding: 0
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: Type.body
            color: Tones.inkPrimary
            placeholderText: field.placeholder
            placeholderTextColor: Tones.inkTertiary
            background: null
            Accessible.name: field.placeholder
            // Tab and Shift+Tab move between the sheet's fields as in any
            // form: a text area would otherwise type a tab character.
            Keys.onTabPressed: event => area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: event => area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        }
    }
}
