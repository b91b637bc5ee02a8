import Tarnwick
import QtQuick

// The toolbar's leading item on a board: the project's name and key, and the
// current branch when there is one. It never shrinks.
Row {
    id: label

    required property string projectName
    required property string projectKey
    // Empty for none.
    required property string branch

    objectName: "projectTitle"
    spacing: 8

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        StyledText {
            id: name
            objectName: "projectTitleName"
            textStyle: "windowTitle"
            text: label.projectName
            color: Palette.inkPrimary
        }
        StyledText {
            objectName: "projectTitleKey"
            // On the name's first baseline.
            y: name.baselineOffset - baselineOffset
            textStyle: "mono"
            text: label.projectKey
            color: Palette.inkTertiary
        }
    }

    Loader {
        anchors.verticalCenter: parent.verticalCenter
        active: label.branch !== ""
        visible: active
        sourceComponent: BranchChip {
            branch: label.branch
        }
    }
}
