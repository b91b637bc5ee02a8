pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import Tarnwick

// The open task: title and status, the hand-off prompt once revealed, the
// description with its editor, the acceptance criteria, tokens, files and
// notes. `detail` is the open task (TaskDetailMap). A refresh of the same task
// only changes `detail`, so an open editor and its draft stay as they are.
Rectangle {
    id: page

    required property taskDetail detail
    property bool externalPromptVisible: false

    // `row` is the CriteriaRow whose box changed.
    signal toggleCriterion(var criterion, bool isOn, var row)
    signal saveDescription(string text)

    // The hand-off prompt; the host gives it only while the preview is shown.
    property string promptText
    readonly property bool promptShown: promptSlot.visible
    property bool editingDescription: false
    property string draftDescription: ""

    readonly property color tint: page.detail.tintHex !== "" ? Tones.hex(page.detail.tintHex) : ActorPalette.you

    // The usage block follows the task's usage (see usageLoader).
    onDetailChanged: {
        const block = page.detail.usageBlock;
        if (block && usageLoader.block)
            usageLoader.block.usage = block;
    }

    function openEditor(text) {
        page.draftDescription = text;
        page.editingDescription = true;
    }

    color: Tones.bgWindow

    Controls.ScrollView {
        id: scroll
        objectName: "detailScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        // The page's 28 of padding below its content as above it.
        contentHeight: content.y + content.implicitHeight + 28
        Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff

        Column {
            id: content
            objectName: "detailContent"
            x: 28
            y: 28
            width: Math.min(720, scroll.availableWidth) - 56
            spacing: 24

            // Title block.
            Column {
                width: content.width
                spacing: 12

                Text {
                    objectName: "detailTitle"
                    width: parent.width
                    text: page.detail.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Type.detailTitle
                    color: Tones.inkPrimary
                }
                Row {
                    id: statusRow
                    spacing: 12
                    StatusPill {
                        id: statusPill
                        objectName: "detailStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.detail.statusTitle
                        hueHex: page.detail.workingHueHex !== "" ? page.detail.workingHueHex : undefined
                    }
                    Text {
                        objectName: "detailStarted"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.detail.startedText !== ""
                        // A long actor name wraps beside the pill.
                        width: Math.min(implicitWidth, content.width - statusPill.width - statusRow.spacing)
                        wrapMode: Text.Wrap
                        text: page.detail.startedText
                        textFormat: Text.PlainText
                        font: Type.ui
                        color: Tones.inkSecondary
                    }
                }
            }

            Item {
                id: promptSlot
                objectName: "detailPrompt"
                width: content.width
                visible: page.externalPromptVisible || promptFade.running
                height: visible ? prompt.height : 0
                clip: true
                opacity: page.externalPromptVisible ? 1 : 0
                Behavior on opacity {
                    NumberAnimation {
                        id: promptFade
                        duration: Motion.reduceMotion ? 0 : 200
                    }
                }

                PromptPreview {
                    id: prompt
                    width: promptSlot.width
                    height: implicitHeight
                    y: page.externalPromptVisible ? 0 : -12
                    Behavior on y {
                        NumberAnimation {
                            duration: Motion.reduceMotion ? 0 : 200
                        }
                    }
                    // The prompt holds the whole description: a hidden
                    // preview keeps none of it, so a long description costs
                    // nothing until the person copies the prompt.
                    prompt: page.promptText
                }
            }

            // Description: the editor, the stored text, or the button to add one.
            Column {
                objectName: "descriptionSection"
                width: content.width
                spacing: 8

                Text {
                    visible: page.editingDescription || page.detail.hasDescription
                    text: "Description"
                    font: Type.section
                    color: Tones.inkPrimary
                }

                Column {
                    objectName: "descriptionEditor"
                    visible: page.editingDescription
                    width: Math.min(520, content.width)
                    spacing: 8

                    Rectangle {
                        width: parent.width
                        height: Math.max(80, editor.implicitHeight)
                        radius: 6
                        color: "transparent"
                        border.width: 1
                        border.color: Tones.lineStrong

                        Controls.TextArea {
                            id: editor
                            objectName: "descriptionEditorText"
                            anchors.fill: parent
                            text: page.draftDescription
                            onTextChanged: page.draftDescription = text
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: Type.body
                            color: Tones.inkPrimary
                            background: null
                            padding: 8
                        }
                    }
                    Row {
                        spacing: 8
                        PrimaryButton {
                            objectName: "descriptionSave"
                            title: "Save"
                            onClicked: {
                                const text = page.draftDescription;
                                page.editingDescription = false;
                                page.saveDescription(text);
                            }
                        }
                        SecondaryButton {
                            objectName: "descriptionCancel"
                            title: "Cancel"
                            onClicked: page.editingDescription = false
                        }
                    }
                }

                LongText {
                    objectName: "descriptionText"
                    visible: !page.editingDescription && page.detail.hasDescription
                    width: Math.min(520, content.width)
                    text: page.detail.descriptionMarkdown
                    font: Type.body
                    color: Tones.inkSecondary
                    onTextTapped: page.openEditor(page.detail.descriptionMarkdown)

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                Item {
                    objectName: "addDescription"
                    visible: !page.editingDescription && !page.detail.hasDescription
                    width: addRow.implicitWidth
                    height: addRow.implicitHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: "Add a description"

                    Row {
                        id: addRow
                        spacing: 6
                        SymbolGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "plus"
                            color: Tones.inkTertiary
                        }
                        Text {
                            text: "Add a description"
                            font: Type.ui
                            color: Tones.inkTertiary
                        }
                    }
                    TapHandler {
                        onTapped: page.openEditor("")
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }

            Column {
                objectName: "criteriaSection"
                visible: page.detail.criteria.length > 0
                width: content.width
                spacing: 8

                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Acceptance criteria"
                        font: Type.section
                        color: Tones.inkPrimary
                    }
                    Text {
                        objectName: "criteriaCount"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: page.detail.countText
                        font: Type.ui
                        color: Tones.inkTertiary
                    }
                }
                Column {
                    width: parent.width
                    spacing: 8
                    ProgressBar {
                        objectName: "criteriaBar"
                        width: parent.width
                        fraction: page.detail.fraction
                        tint: page.tint
                    }
                    Repeater {
                        objectName: "criteriaRows"
                        model: page.detail.criteria
                        delegate: CriteriaRow {
                            id: criteriaRow
                            required property detailCriterion modelData
                            required property int index
                            objectName: "criterion_" + index
                            width: content.width
                            criterion: modelData
                            tint: page.tint
                            onToggle: isOn => page.toggleCriterion(criteriaRow.modelData, isOn, criteriaRow)
                        }
                    }
                }
            }

            // The usage block is loaded from its file while the task has
            // usage, given it at each load and kept on it (onDetailChanged); a
            // block on its way out keeps what it shows.
            FileLoader {
                id: usageLoader

                readonly property UsageBlock block: usageLoader.item as UsageBlock

                function values(): var {
                    return { "usage": page.detail.usageBlock };
                }

                objectName: "detailUsage"
                wanted: page.detail.usageBlock !== null && page.detail.usageBlock !== undefined
                file: Qt.resolvedUrl("../../Components/UsageBlock.qml")
                visible: wanted
                // The block takes the page's whole content width.
                width: content.width
            }

            Column {
                objectName: "filesSection"
                visible: page.detail.files.length > 0
                width: content.width
                spacing: 8

                Text {
                    text: "Files touched"
                    font: Type.section
                    color: Tones.inkPrimary
                }
                FlowChips {
                    width: parent.width
                    paths: page.detail.files
                }
            }

            Column {
                objectName: "notesSection"
                visible: page.detail.notes.length > 0
                width: content.width
                spacing: 8

                Text {
                    text: "Notes"
                    font: Type.section
                    color: Tones.inkPrimary
                }
                Column {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: page.detail.notes
                        delegate: NoteBlock {
                            required property detailNote modelData
                            width: content.width
                            note: modelData
                        }
                    }
                }
            }

            Item {
                width: 1
                height: 4
            }
        }
    }
}
