import QtQuick
import Tarnwick

// A Loader that makes `file` while `wanted` and drops it otherwise. The item
// is given `values()` as it is made, read at that moment: a slot overrides
// `values` to hand its file the objects and values it needs now. With `keep`
// the item is made the first time it is wanted and kept from then on.
Loader {
    id: slot

    property bool wanted: true
    property bool keep: false
    // Resolved by the file that names it (Qt.resolvedUrl): a relative one
    // would be read from this file's folder.
    property url file

    function values(): var {
        return {};
    }

    function load() {
        if (slot.keep && slot.item !== null)
            return;
        if (slot.wanted)
            slot.setSource(slot.file, slot.values());
        else
            slot.source = "";
    }

    onWantedChanged: slot.load()
    Component.onCompleted: slot.load()
}
