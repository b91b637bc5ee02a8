import QtQuick
import Tarnwick

// Text in one of the named type styles. Plain text by default: texts that
// come from data (names, titles, paths) must never be read as markup.
Text {
    // The name of a Type style ("body", "ui", "mono", …).
    property string textStyle: "ui"

    font: Type.font(textStyle)
    lineHeightMode: Text.FixedHeight
    lineHeight: Type.lineHeight(textStyle)
    textFormat: Text.PlainText
    color: Tones.inkPrimary
}
