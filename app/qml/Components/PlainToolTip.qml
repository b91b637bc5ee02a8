import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// Hover help that shows its text as written, in the design's card surface
// and ink in either scheme. The texts it carries (branch and project names,
// a commit's full hash) are stored text, never markup: a hash written as
// "<img src=…>" must load nothing. Every hover help of the app is one of
// these; the Controls' attached ToolTip reads its text as rich text.
ToolTip {
    id: tip

    objectName: "plainToolTip"
    delay: 600
    font: Type.small
    padding: 6
    leftPadding: 8
    rightPadding: 8
    // A hash or a path of any length wraps inside a bounded box.
    width: Math.min(implicitWidth, 360)
    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        font: tip.font
        wrapMode: Text.Wrap
        // Help text is short by nature: a stored text of any length shows
        // its first lines only, so hovering never lays out a megabyte.
        maximumLineCount: 8
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: Tones.inkPrimary
    }
    background: Rectangle {
        radius: 6
        color: Tones.bgCard
        border.width: 1
        border.color: Tones.lineStrong
    }
}
