import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The detail column's wait for the overview's figures.
Item {
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
