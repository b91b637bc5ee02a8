import QtQuick
import Tarnwick

// One line of the activity feed: the actor's dot on the spine, the sentence
// (the actor's name, then what happened) and the time at the trailing end.
// `row` is the map of ComponentVariants::activity.
Item {
    id: root

    required property var row

    implicitWidth: 320
    implicitHeight: Math.max(dotColumn.height, sentence.implicitHeight, time.implicitHeight + 1) + 16

    // The halo in the window colour hides the spine around the dot.
    Item {
        id: dotColumn
        y: 8 + 4
        width: 12
        height: 15
        Rectangle {
            anchors.centerIn: parent
            width: 15
            height: 15
            radius: 7.5
            color: Tones.bgWindow
        }
        Rectangle {
            objectName: "activityDot"
            anchors.centerIn: parent
            width: 9
            height: 9
            radius: 4.5
            color: Tones.hex(root.row.actor.hueHex)
        }
    }

    Text {
        id: sentence
        objectName: "activitySentence"
        x: dotColumn.width + 12
        y: 8
        width: time.x - 12 - x
        wrapMode: Text.Wrap
        font: Type.ui
        color: Tones.inkSecondary
        textFormat: Text.RichText
        // Both parts are agent-written: escaped before they meet the markup
        // that sets the name's weight and colour.
        // The name comes as a directional isolate: a right-to-left name
        // never reorders the words after it.
        text: "<span style=\"font-weight:600; color:" + Tones.inkPrimary + "\">"
              + root.escaped(root.row.actorText) + "</span> " + root.escaped(root.row.text)
    }

    Text {
        id: time
        objectName: "activityTime"
        anchors.right: parent.right
        y: 8 + 1
        text: root.row.timeText
        textFormat: Text.PlainText
        font: Type.small
        color: Tones.inkTertiary
    }

    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }
}
