import QtQuick
import Tarnwick

// A Loader that makes `file` while `wanted` and drops it otherwise. The item
// is given `values()` as it is made, read at that moment: a slot overrides
// `values` to hand its file the objects and values it needs now.
Loader {
    id: slot

    property bool wanted: true
    // Resolved by the file that names it (Qt.resolvedUrl): a relative one
    // would be read from this file's folder.
    property url file

    function values(): var {
        return {};
    }

    function load() {
        if (slot.wanted)
            slot.setSource(slot.file, slot.values());
        else
            slot.source = "";
    }

    onWantedChanged: slot.load()
    Component.onCompleted: slot.load()
}
