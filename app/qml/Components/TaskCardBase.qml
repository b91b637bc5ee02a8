import Tarnwick
import QtQuick
// Named too for the palette: the QML compiler reads a bare `Palette` as
// QtQuick's, so bindings that name it that way run uncompiled.
import Tarnwick as Design
import Tarnwick

// What the pieces of TaskCardPieces read of their card. TaskCard is one;
// the pieces name this type rather than the card itself, which makes them.
Item {
    id: base

    // The card map of ComponentVariants::card.
    required property var card
    readonly property bool isWorking: base.card.isWorking
    // Read by the working card's pieces only, so idle cards skip the parse.
    readonly property color hue: base.isWorking ? Design.Palette.hex(base.card.actor.hueHex) : "black"
    // The laid-out lines of a done card's title, in the title's
    // coordinates: {x, y, width, height} each.
    property var struck: []
}
