import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// Put in a sheet or dialog: when it closes, the control the keys were on
// when it opened gets them back (or, when that control is gone, the one Qt
// hands them to), its focus mark shown at once if the person is on the keys.
QtObject {
    id: back

    required property Popup popup
    property Item opener: null

    Component.onCompleted: FocusReturn.start()

    readonly property Connections watch: Connections {
        target: back.popup
        function onAboutToShow() {
            back.opener = FocusReturn.focusedNear(back.popup.parent);
        }
        // Later than Qt's own hand-back, which gives the focus without a
        // reason and so without the mark.
        function onClosed() {
            back.later.restart();
        }
    }

    readonly property Timer later: Timer {
        interval: 0
        onTriggered: back.handBack()
    }

    function handBack() {
        const opener = back.opener;
        back.opener = null;
        if (back.popup.visible)
            return;
        if (!FocusReturn.give(opener))
            FocusReturn.renew(back.popup.parent);
    }
}
