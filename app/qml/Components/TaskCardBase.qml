import QtQuick

// What the pieces of TaskCardPieces read of their card. TaskCard is one;
// the pieces name this type rather than the card itself, which makes them.
// It imports nothing of ours: every file that imports the module waits for
// the module's singletons, TaskCardPieces among them, which names this type.
Item {
    // The card map of ComponentVariants::card.
    required property var card
    property bool isWorking: false
    // The working agent's colour (read by the working card's pieces only).
    property color hue: "black"
    // The laid-out lines of a done card's title, in the title's
    // coordinates: {x, y, width, height} each.
    property var struck: []
}
