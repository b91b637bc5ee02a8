import QtQuick
import Tarnwick

// A task's priority label (P0 to P3), verbatim.
Chip {
    property string label

    text: label
}
