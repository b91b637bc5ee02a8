import QtQuick
import Tarnwick

// The band of counts above the board: open, in progress and open bugs, and at
// the trailing end the token figure and the summary sentence.
Item {
    id: root

    property int openCount: 0
    property int inProgressCount: 0
    property int openBugCount: 0
    property string summary
    // "" when there is no token figure.
    property string tokensSummary
    property bool showsSummary: true

    implicitWidth: stats.implicitWidth + 16 + trailing.implicitWidth + 40
    implicitHeight: Math.max(stats.implicitHeight, trailing.implicitHeight) + 20

    component Stat: Row {
        id: stat
        property int value
        property string label
        readonly property string text: Views.statText(value, label)
        Accessible.role: Accessible.StaticText
        Accessible.name: stat.text
        Text {
            textFormat: Text.PlainText
            text: stat.value
            font.family: Type.ui.family
            font.pointSize: Type.ui.pointSize
            font.weight: Font.DemiBold
            color: Tones.inkPrimary
        }
        Text {
            textFormat: Text.PlainText
            text: " " + stat.label
            font: Type.ui
            color: Tones.inkSecondary
        }
    }

    Row {
        id: stats
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Stat { objectName: "statOpen"; value: root.openCount; label: "open" }
        Stat { objectName: "statInProgress"; value: root.inProgressCount; label: "in progress" }
        Stat { objectName: "statOpenBugs"; value: root.openBugCount; label: Views.openBugsLabel(root.openBugCount) }
    }

    Row {
        id: trailing
        objectName: "statsSummary"
        visible: root.showsSummary
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - stats.x - stats.implicitWidth - 16 - 20)
        spacing: 14
        Text {
            objectName: "statsTokens"
            visible: root.tokensSummary.length > 0
            text: root.tokensSummary
            textFormat: Text.PlainText
            font: Type.ui
            color: Tones.inkTertiary
        }
        Text {
            objectName: "statsDot"
            visible: root.tokensSummary.length > 0
            text: "\u00B7"
            font: Type.ui
            color: Tones.inkTertiary
        }
        Text {
            objectName: "statsSummaryText"
            text: root.summary
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Type.ui
            color: Tones.inkTertiary
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Tones.lineSubtle
    }
}
