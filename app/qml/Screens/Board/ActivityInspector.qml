import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarnwick

// The inspector beside the board: the project's recent activity (all of it,
// or only what is new since the last look) and the tasks closed this week.
Rectangle {
    id: inspector

    required property AppModel model

    property var content: BoardRules.inspector(model)
    readonly property bool sinceOnly: model.activitySinceOnly

    objectName: "activityInspector"
    color: Tones.bgWindow

    // Every refresh announces itself twice (rows, board); the texts and the
    // closed bar are made again only when what they show changed. The spine
    // follows the keyed rows on its own.
    function reread() {
        const next = BoardRules.inspector(model);
        if (JSON.stringify(next) !== JSON.stringify(content))
            content = next;
    }
    Connections {
        target: inspector.model
        function onActivityRowsChanged() { inspector.reread(); }
        function onActivitySinceOnlyChanged() { inspector.reread(); }
        function onLoadedChanged() { inspector.reread(); }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            Text {
                text: qsTr("Activity")
                font: Type.section
                color: Tones.inkPrimary
            }
            Item {
                Layout.fillWidth: true
            }
            AbstractButton {
                id: toggle
                objectName: "activityToggle"
                Accessible.name: inspector.content.toggleTitle
                onClicked: inspector.model.activitySinceOnly = !inspector.model.activitySinceOnly
                background: null
                FocusRing {
                    shown: toggle.visualFocus
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: inspector.content.toggleTitle
                    font: Type.meta
                    color: inspector.sinceOnly ? Tones.inkPrimary : Tones.inkSecondary
                }
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The layout gives the view its height. Until it does, a view as
            // tall as the feed would have the feed make every row, not only
            // the rows in view.
            implicitHeight: 0
            clip: true
            contentWidth: availableWidth

            Item {
                width: parent.width
                implicitHeight: inspector.content.emptyText !== "" ? emptyText.implicitHeight : spine.implicitHeight

                Text {
                    id: emptyText
                    objectName: "activityEmpty"
                    x: 20
                    width: parent.width - 40
                    visible: inspector.content.emptyText !== ""
                    textFormat: Text.PlainText
                    text: inspector.content.emptyText
                    wrapMode: Text.Wrap
                    font: Type.small
                    color: Tones.inkTertiary
                }
                ActivitySpine {
                    id: spine
                    x: 20
                    width: parent.width - 40
                    visible: !emptyText.visible
                    rows: inspector.model.activityRows
                    viewTop: scroll.contentItem ? (scroll.contentItem as Flickable).contentY : 0
                    viewHeight: scroll.height
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 32
            Rectangle {
                width: parent.width
                height: 1
                color: Tones.lineSubtle
            }
            ClosedThisWeekBar {
                id: bar
                x: 20
                y: 16
                width: parent.width - 40
                closed: inspector.content.closed
            }
        }
    }
}
