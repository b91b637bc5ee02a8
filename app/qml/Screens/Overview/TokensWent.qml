import QtQuick
import Tarnwick

// What share of the tracked tokens went into task windows, the split as a
// bar, the parts, the models, and the untracked usage with its remedy.
Column {
    id: part

    // The overview's tokensWent figures (OverviewValues.h).
    property tokensWentFigures figures
    signal addRules()

    width: parent ? parent.width : 0
    spacing: 12

    Column {
        width: parent.width

        StyledText {
            objectName: "tokensHeadline"
            textStyle: "sheetTitle"
            text: part.figures.headline || ""
        }
        StyledText {
            textStyle: "small"
            color: Tones.inkSecondary
            text: "of tracked usage"
        }
    }

    // The split, as one capsule: the on-task piece, 2 points, the rest.
    Item {
        id: split
        objectName: "splitBar"
        width: parent.width
        height: 8

        readonly property real firstWidth: width * (part.figures.fraction || 0)

        Rectangle {
            objectName: "splitFirst"
            visible: split.firstWidth > 0
            width: split.firstWidth
            height: parent.height
            radius: 4
            color: ActorPalette.claudeCodeChart
            Rectangle {
                // Square inner end where the second piece follows.
                visible: split.firstWidth < split.width && parent.width > 4
                anchors.right: parent.right
                width: Math.min(4, parent.width)
                height: parent.height
                color: parent.color
            }
        }
        Rectangle {
            objectName: "splitRest"
            readonly property real start: split.firstWidth > 0 ? split.firstWidth + 2 : 0
            visible: width > 0
            x: start
            width: Math.max(0, split.width - start)
            height: parent.height
            radius: 4
            color: ActorPalette.youChart
            Rectangle {
                visible: split.firstWidth > 0 && parent.width > 4
                anchors.left: parent.left
                width: Math.min(4, parent.width)
                height: parent.height
                color: parent.color
            }
        }
    }

    Item {
        width: parent.width
        height: Math.max(legendLeft.height, legendRight.height)

        Column {
            id: legendLeft

            StyledText {
                objectName: "onTasksLine"
                textStyle: "small"
                color: Tones.inkSecondary
                text: part.figures.onTasks || ""
            }
            StyledText {
                objectName: "followUpLine"
                visible: text !== ""
                textStyle: "small"
                color: Tones.inkTertiary
                text: part.figures.followUp || ""
            }
        }
        StyledText {
            id: legendRight
            objectName: "unattributedLine"
            anchors.right: parent.right
            textStyle: "small"
            color: Tones.inkTertiary
            text: part.figures.unattributed || ""
        }
    }

    StyledText {
        objectName: "modelLine"
        visible: text !== ""
        width: parent.width
        textStyle: "small"
        color: Tones.inkTertiary
        text: part.figures.models || ""
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    StyledText {
        width: parent.width
        textStyle: "small"
        color: Tones.inkTertiary
        text: "Unattributed = Claude Code work in a Tarnwick session but not inside a task window."
        wrapMode: Text.Wrap
    }

    Rectangle {
        visible: untracked.visible
        width: parent.width
        height: 1
        color: Tones.lineStrong
    }
    Column {
        id: untracked
        objectName: "untrackedBlock"
        visible: (part.figures.untracked || "") !== ""
        width: parent.width
        spacing: 4

        StyledText {
            objectName: "untrackedLine"
            textStyle: "small"
            color: Tones.inkSecondary
            text: part.figures.untracked || ""
        }
        StyledText {
            width: parent.width
            textStyle: "small"
            color: Tones.inkTertiary
            text: "Claude Code sessions in this repo that never used Tarnwick."
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 4
        }
        SecondaryButton {
            objectName: "addRulesButton"
            title: "Add Tarnwick rules"
            onClicked: part.addRules()
        }
    }
}
