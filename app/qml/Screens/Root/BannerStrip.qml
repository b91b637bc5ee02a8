import QtQuick
import Tarnwick

// At most one banner at the top centre of the board window: database busy,
// else the notice, else the install-location warning (which alone can be
// dismissed). A banner slides down from the top edge and fades in.
Item {
    id: strip

    required property RootBindings bindings
    required property AppModel model

    objectName: "bannerStrip"
    height: capsule.visible ? capsule.y + capsule.height : 0

    Banner {
        id: capsule
        objectName: "banner"
        anchors.horizontalCenter: parent.horizontalCenter
        maximumWidth: strip.width - 48
        kind: strip.bindings.banner
        text: strip.bindings.bannerText
        onDismiss: strip.model.installBannerDismissed = true
    }
}
