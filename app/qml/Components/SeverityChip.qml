import Tarnwick
import QtQuick
import Tarnwick

// A bug's severity; every severity wears the same bug colours.
Chip {
    property string severity

    text: "Bug, " + severity
    textColor: Palette.bugText
    color: Palette.bugFill
}
