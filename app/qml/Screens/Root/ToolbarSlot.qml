import QtQuick
import QtQml.Models
import Tarnwick

// A toolbar slot: makes its piece while `active` and takes the piece's
// size; hidden while inactive, it takes no room and covers nothing. The
// piece is a `piece` component, or a `file` given `values()` as it is made:
// a file's types are read only when the slot first turns active, so a piece
// the first frame does not show costs the start nothing. (An Instantiator,
// not a Loader, for a component: a Loader refuses a component bound to the
// file that declares it.)
Item {
    id: slot

    property bool active: false
    property Component piece: null
    // Resolved by the file that names it (Qt.resolvedUrl).
    property url file

    function values(): var {
        return {};
    }

    visible: slot.active
    width: childrenRect.width
    height: childrenRect.height

    Instantiator {
        active: slot.active && slot.piece !== null
        delegate: slot.piece
        onObjectAdded: (index, object) => (object as Item).parent = slot
        onObjectRemoved: (index, object) => (object as Item).visible = false
    }

    FileLoader {
        function values(): var {
            return slot.values();
        }

        wanted: slot.active && slot.piece === null
        file: slot.file
    }
}
