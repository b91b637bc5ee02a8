import Tarnwick
import QtQuick
import QtQuick.Controls

// One entry of a BoardMenu (the Basic style's entries are 40 high), in the
// design's ink whichever scheme is on.
MenuItem {
    id: item
    // Delete, Remove: in the bug colour, as the task menu's Delete.
    property bool destructive: false
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 10
    palette.windowText: destructive ? Palette.bugText : Palette.inkPrimary
    palette.brightText: destructive ? Palette.bugText : Palette.inkPrimary
    palette.light: Palette.fillChip
    palette.midlight: Palette.fillChip
    // A disabled entry ("Clear filters" with nothing set) reads as such.
    opacity: enabled ? 1 : 0.4
    // A small chevron for an entry that opens a submenu.
    arrow: Text {
        x: item.width - width - item.rightPadding
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        text: "›"
        font: Type.ui
        color: Palette.inkTertiary
    }
}
