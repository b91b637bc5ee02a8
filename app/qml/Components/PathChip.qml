import QtQuick
import Tarnwick

// A file path, shortened to its last two pieces.
Chip {
    property string path
    readonly property string shortPath: Ui.shortPath(path)

    text: shortPath
    textStyle: "mono"
    verticalPadding: 4
    horizontalPadding: 8
    radius: 6
}
