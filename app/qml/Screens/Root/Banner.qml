import QtQuick
import Tarnwick

// One banner: a short text in a capsule filled with fillChip and outlined in
// lineStrong, 12 points below the top. The install-location banner adds a
// plain "Dismiss" button.
Item {
    id: banner

    // "", "databaseBusy", "notice" or "installLocation".
    property string kind
    property string text
    property real maximumWidth: 600
    readonly property bool shown: kind !== ""
    readonly property bool dismissible: kind === "installLocation"

    signal dismiss

    // The last text shown, kept while the banner slides out.
    property string shownText
    onTextChanged: if (text !== "") shownText = text
    Component.onCompleted: shownText = text

    width: body.width
    height: body.height
    y: shown ? 12 : -height - 12
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on y {
        NumberAnimation { duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.OutCubic }
    }
    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    Rectangle {
        id: body
        width: row.width + 32
        height: row.height + 16
        radius: height / 2
        color: Tones.fillChip
        border.color: Tones.lineStrong
        border.width: 1

        Row {
            id: row
            x: 16
            y: 8
            spacing: 12

            Text {
                id: label
                objectName: "bannerText"
                width: Math.min(implicitWidth, banner.maximumWidth - 32
                                - (banner.dismissible ? dismissLabel.implicitWidth + 12 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: banner.shownText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Type.meta
                color: Tones.inkPrimary
            }

            Text {
                id: dismissLabel
                objectName: "bannerDismiss"
                visible: banner.dismissible
                anchors.verticalCenter: parent.verticalCenter
                text: "Dismiss"
                textFormat: Text.PlainText
                font: Type.meta
                color: Tones.inkSecondary
                Accessible.role: Accessible.Button
                Accessible.name: text

                TapHandler {
                    onTapped: banner.dismiss()
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
