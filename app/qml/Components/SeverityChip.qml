import QtQuick
import Tarnwick

// A bug's severity; every severity wears the same bug colours.
Chip {
    property string severity

    text: "Bug, " + severity
    textColor: Tones.bugText
    color: Tones.bugFill
}
