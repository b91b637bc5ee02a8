import QtQuick
import QtQml.Models
import Tarnwick

// A toolbar slot: makes its `piece` while `active` and takes the piece's
// size; hidden while inactive, it takes no room and covers nothing. (An
// Instantiator, not a Loader: a Loader refuses a component bound to the file
// that declares it.)
Item {
    id: slot

    property bool active: false
    property Component piece: null

    visible: slot.active
    width: childrenRect.width
    height: childrenRect.height

    Instantiator {
        active: slot.active
        delegate: slot.piece
        onObjectAdded: (index, object) => (object as Item).parent = slot
        onObjectRemoved: (index, object) => (object as Item).visible = false
    }
}
