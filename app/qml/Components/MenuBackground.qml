import QtQuick
import Tarnwick

// The panel under an open menu: the card surface with a hairline border and
// the sheet's shadow.
Item {
    implicitWidth: 240

    ShadowLayers {
        anchors.fill: parent
        token: Shadow.sheet
        radius: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Tones.bgCard
        border.color: Tones.lineStrong
        border.width: 1
    }
}
