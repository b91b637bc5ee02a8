import QtQuick
import QtQuick.Controls.Basic

// A menu as wide as its widest entry. The Basic style's menu keeps its
// background's width and cuts longer entries ("Undo Change priority of …"
// over its key hint, "AGENTS.md — Codex, oth…"); here the width follows the
// entries, also when one's text changes while the menu is open.
Menu {
    id: menu

    // Above the banners, which sit in the window's overlay over the sheets
    // (z 1000): an open menu is what the person is reading.
    z: 2000

    width: {
        let widest = implicitWidth;
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry)
                widest = Math.max(widest, entry.implicitWidth + menu.leftPadding + menu.rightPadding);
        }
        return Math.ceil(widest);
    }
}
