import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The current git branch as a small chip: at most 220 wide, the name
// shortened in its middle; the whole name in its hover help.
Rectangle {
    id: chip

    // Set by whoever shows it, as soon as it is made.
    property string branch
    // The toolbar's texts (a map from BoardRules).
    readonly property var texts: BoardRules.toolbar("", chip.branch, false)

    objectName: "branchChip"
    implicitWidth: Math.min(220, row.implicitWidth + 16)
    implicitHeight: row.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight
    radius: 5
    color: Tones.fillChip

    Accessible.role: Accessible.StaticText
    Accessible.name: chip.texts.branchName
    Accessible.ignored: false

    HoverHandler {
        id: hover
    }
    PlainToolTip {
        visible: hover.hovered
        text: chip.branch
    }

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        SymbolGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.triangle.branch"
            size: 10
            color: Tones.inkSecondary
            Accessible.ignored: true
        }
        StyledText {
            objectName: "branchText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 220 - 16 - 14)
            textStyle: "mono"
            text: chip.branch
            color: Tones.inkSecondary
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
