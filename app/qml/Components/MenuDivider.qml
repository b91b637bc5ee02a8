import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// A divider between groups of menu entries, as faint in dark as in light.
MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    contentItem: Rectangle {
        implicitHeight: 1
        color: Tones.lineSubtle
    }
}
