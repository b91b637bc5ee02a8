import QtQuick
import Tarnwick

// A person or agent: its hue as a circle (below 28) or a rounded tile (28 and
// up), with its initials, or the branch symbol for the git actor.
Item {
    id: avatar

    // {id, initials, hueHex} of an ActorRef.
    property var actor: ({})
    property real size: 18
    readonly property bool tile: Ui.avatarIsTile(size)
    readonly property bool isGit: actor && actor.id === "git"

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: actor && actor.displayName ? actor.displayName : ""

    Rectangle {
        objectName: "shape"
        anchors.fill: parent
        radius: avatar.tile ? 8 : width / 2
        color: Tones.hex(avatar.actor && avatar.actor.hueHex ? avatar.actor.hueHex : "")
    }
    StyledText {
        objectName: "initials"
        anchors.centerIn: parent
        visible: !avatar.isGit
        textStyle: avatar.tile ? "initialsTile" : "initials"
        text: avatar.actor && avatar.actor.initials ? avatar.actor.initials : ""
        color: ActorPalette.initialsInk
    }
    // Made only for the git actor: the symbol's paths are costly on every
    // other avatar of a full board.
    Loader {
        id: branchGlyph
        anchors.centerIn: parent
        active: avatar.isGit
        sourceComponent: SymbolGlyph {
            objectName: "branch"
            name: "arrow.triangle.branch"
            weight: 0.11
            color: ActorPalette.initialsInk
        }
    }
    Binding {
        target: branchGlyph.item
        property: "size"
        value: avatar.size * 0.52
    }
}
