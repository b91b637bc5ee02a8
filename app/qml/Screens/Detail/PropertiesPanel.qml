import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// The inspector while a task is open: its properties, its token total and
// its history, newest first. Nothing here can be clicked or edited.
Rectangle {
    id: panel

    required property taskDetail detail

    color: Tones.bgSidebar

    ScrollView {
        id: scroll
        objectName: "propertiesScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        // The stack sits 20 in from every edge: the scrolled height counts
        // both paddings, so the last history row scrolls fully into view.
        contentHeight: content.height + 40
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Column {
            id: content
            x: 20
            y: 20
            width: scroll.availableWidth - 40
            spacing: 16

            PropertiesList {
                objectName: "propertiesList"
                width: content.width
                rows: panel.detail.properties
            }

            Row {
                objectName: "usageRow"
                visible: panel.detail.usage !== null && panel.detail.usage !== undefined
                width: content.width
                // The property rows' gap, so the total lines up with their values.
                spacing: 12
                Text {
                    width: 92
                    text: "Tokens"
                    font: Type.ui
                    color: Tones.inkTertiary
                }
                Text {
                    objectName: "usageSummary"
                    width: content.width - 104
                    text: parent.visible ? panel.detail.usage.summary : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Type.ui
                    color: Tones.inkPrimary
                }
            }

            Rectangle {
                objectName: "historyDivider"
                visible: panel.detail.history.length > 0
                width: content.width
                height: 1
                color: Tones.lineStrong
            }

            Column {
                objectName: "historySection"
                visible: panel.detail.history.length > 0
                width: content.width
                spacing: 12

                Text {
                    text: "History"
                    font: Type.section
                    color: Tones.inkPrimary
                }
                Repeater {
                    model: panel.detail.history
                    delegate: Column {
                        id: historyRow
                        required property detailHistoryItem modelData
                        objectName: "historyRow"
                        // The history section, as wide as the panel's content.
                        width: parent ? parent.width : 0
                        spacing: 0
                        Text {
                            width: parent.width
                            // Semibold name, then the agent-written text:
                            // both escaped before they meet the markup.
                            textFormat: Text.StyledText
                            text: "<b><font color=\"" + Tones.inkPrimary + "\">" + TaskScreens.escaped(historyRow.modelData.actorText)
                                  + "</font></b> " + TaskScreens.escaped(historyRow.modelData.text)
                            wrapMode: Text.Wrap
                            font: Type.ui
                            color: Tones.inkSecondary
                        }
                        Text {
                            text: historyRow.modelData.timeText
                            textFormat: Text.PlainText
                            font: Type.small
                            color: Tones.inkTertiary
                        }
                    }
                }
            }
        }
    }
}
