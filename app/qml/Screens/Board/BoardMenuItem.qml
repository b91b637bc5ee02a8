import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// One entry of a BoardMenu (the Basic style's entries are 40 high), in the
// design's ink whichever scheme is on.
MenuItem {
    id: item
    // Delete, Remove: in the bug colour, as the task menu's Delete.
    property bool destructive: false
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 10
    palette.windowText: destructive ? Tones.bugText : Tones.inkPrimary
    palette.brightText: destructive ? Tones.bugText : Tones.inkPrimary
    palette.light: Tones.fillChip
    palette.midlight: Tones.fillChip
    // A disabled entry ("Clear filters" with nothing set) reads as such.
    opacity: enabled ? 1 : 0.4
    // The entry's text as written: tag and milestone names are stored text,
    // so "<b>", "<img …>" or "R&D" show literally (the style's own label
    // reads markup and takes "&" for a mnemonic). Their "&" comes doubled
    // (Ui.menuText) so it makes no key; the label shows it once.
    Accessible.name: Ui.menuLabel(item.text)
    contentItem: Text {
        objectName: "menuItemText"
        readonly property real arrowPadding: item.subMenu && item.arrow ? item.arrow.width + item.spacing : 0
        readonly property real indicatorPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
        leftPadding: item.mirrored ? arrowPadding : indicatorPadding
        rightPadding: item.mirrored ? indicatorPadding : arrowPadding
        text: Ui.menuLabel(item.text)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font: item.font
        color: item.palette.windowText
    }
    // A small chevron for an entry that opens a submenu.
    arrow: Text {
        x: item.width - width - item.rightPadding
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        text: "›"
        font: Type.ui
        color: Tones.inkTertiary
    }
}
