import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The board screens' menus (filter, project, task actions): desktop-sized
// entries in the design's ink and surfaces, in either scheme, as the task
// menu draws them.
FittedMenu {
    font: Type.ui
    palette.window: Tones.bgWindow
    palette.windowText: Tones.inkPrimary
    palette.text: Tones.inkPrimary
    palette.buttonText: Tones.inkPrimary
    palette.dark: Tones.lineStrong
    palette.mid: Tones.lineStrong
    palette.light: Tones.fillChip
    palette.midlight: Tones.fillChip
    padding: 5
    delegate: BoardMenuItem {}
    background: MenuBackground {
        implicitWidth: 200
    }
}
