import QtQuick
import Tarnwick

// The command palette over the whole board window: a light scrim that closes
// it on a click, and the palette 120 points below the top. Both fade in and
// out together.
Item {
    id: overlay

    required property AppModel model

    objectName: "paletteOverlay"
    opacity: model.paletteOpen ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
    }

    Rectangle {
        objectName: "paletteScrim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.12)

        TapHandler {
            onSingleTapped: overlay.model.closePalette()
        }
    }

    // The search palette runs the model's palette itself.
    Loader {
        objectName: "commandPaletteSlot"
        anchors.top: parent.top
        anchors.topMargin: 120
        anchors.horizontalCenter: parent.horizontalCenter
        active: overlay.model.paletteOpen
        Component.onCompleted: setSource(Qt.resolvedUrl("../Search/CommandPalette.qml"), {
            "model": overlay.model
        })
    }
}
