import Tarnwick
import QtQuick
import QtQuick.Controls
import Tarnwick

// The board screens' menus (filter, project, task actions): desktop-sized
// entries in the design's ink and surfaces, in either scheme, as the task
// menu draws them.
FittedMenu {
    font: Type.ui
    palette.window: Palette.bgWindow
    palette.windowText: Palette.inkPrimary
    palette.text: Palette.inkPrimary
    palette.buttonText: Palette.inkPrimary
    palette.dark: Palette.lineStrong
    palette.mid: Palette.lineStrong
    palette.light: Palette.fillChip
    palette.midlight: Palette.fillChip
    padding: 5
    delegate: BoardMenuItem {}
    background: MenuBackground {
        implicitWidth: 200
    }
}
