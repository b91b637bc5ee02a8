import QtQuick

// What the pieces of TaskCardPieces read of their card. TaskCard is one;
// the pieces name this type rather than the card itself, which makes them.
// It imports nothing of ours: every file that imports the module waits for
// the module's singletons, TaskCardPieces among them, which names this type.
// So it cannot name the card's value type either: the pieces that show a
// text of the card are handed it, bound, as they are made.
Item {
    property bool isWorking: false
    // The working agent's colour (read by the working card's pieces only).
    property color hue: "black"
    // The laid-out lines of the card's title, in the title's coordinates:
    // {x, y, width, height, lineWidth} each; `width` is what the glyphs
    // take of the line's `lineWidth`.
    property var struck: []
    // The title runs right to left: its lines end at the right edge.
    property bool struckFromRight: false
}
