import Tarnwick
import QtQuick
import QtQuick.Controls

// Hover help that shows its text as written: the branch and project names it
// carries are stored text, never markup (a name like "<img src=…>" must not
// load anything).
ToolTip {
    id: tip

    objectName: "plainToolTip"
    delay: 600
    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        font: tip.font
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: tip.palette.toolTipText
    }
}
