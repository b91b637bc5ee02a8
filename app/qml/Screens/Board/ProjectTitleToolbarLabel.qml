import QtQuick
import Tarnwick

// The toolbar's leading item on a board: the project's name and key, and the
// current branch when there is one. It keeps its natural size while it fits
// in `maximumWidth`; a longer name is cut with an ellipsis there, so it never
// runs under what follows it in the toolbar.
Row {
    id: label

    required property string projectName
    required property string projectKey
    // Empty for none.
    required property string branch
    // The room the toolbar leaves it.
    property real maximumWidth: Infinity

    objectName: "projectTitle"
    spacing: 8

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        StyledText {
            id: name
            objectName: "projectTitleName"
            // What the key, the branch and the gaps leave the name.
            readonly property real room: label.maximumWidth - key.implicitWidth - 8
                                         - (branchSlot.visible ? branchSlot.width + label.spacing : 0)
            width: Math.max(0, Math.min(implicitWidth, room))
            textStyle: "windowTitle"
            text: label.projectName
            elide: Text.ElideRight
            color: Tones.inkPrimary
        }
        StyledText {
            id: key
            objectName: "projectTitleKey"
            // On the name's first baseline.
            y: name.baselineOffset - baselineOffset
            textStyle: "mono"
            text: label.projectKey
            color: Tones.inkTertiary
        }
    }

    Loader {
        id: branchSlot
        anchors.verticalCenter: parent.verticalCenter
        active: label.branch !== ""
        visible: active
        sourceComponent: BranchChip {}
    }
    Binding {
        target: branchSlot.item
        property: "branch"
        value: label.branch
    }
}
