import QtQuick
import Tarnwick

// About: name, version, tagline and the web site's link, centred in 500 × 260.
Item {
    id: pane

    required property SettingsController panes

    objectName: "aboutPane"
    implicitWidth: 540
    implicitHeight: 300

    Column {
        anchors.centerIn: parent
        width: 500
        spacing: 12

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Tarnwick"
            font.family: Type.font("sheetTitle").family
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Tones.inkPrimary
        }
        StyledText {
            objectName: "versionText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: pane.panes.versionLine()
            color: Tones.inkSecondary
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "The project board your coding agent keeps up to date for you."
            color: Tones.inkSecondary
        }
        StyledText {
            id: link
            objectName: "siteLink"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: pane.panes.siteHost()
            // The design has no link colour of its own: the host reads as a
            // link by its underline, in the secondary ink until pointed at.
            color: linkHover.hovered ? Tones.inkPrimary : Tones.inkSecondary
            font.underline: true
            HoverHandler { id: linkHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: pane.panes.openSite() }
            Accessible.role: Accessible.Link
            Accessible.name: text
        }
    }
}
