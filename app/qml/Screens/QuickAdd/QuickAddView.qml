pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Tarnwick

// The content of the floating quick-add panel: kind and project, a one-line
// title, the screenshot when there is one, and "Add". Every decision and
// text comes from `form` (QuickAddForm); Return in the title saves.
Rectangle {
    id: view

    required property QuickAddForm form

    objectName: "quickAddView"
    color: Tones.bgWindow

    // Escape puts the panel away unsaved, wherever the focus is in it; an
    // open project list takes the first Escape itself.
    Shortcut {
        objectName: "quickAddEscape"
        sequence: "Escape"
        onActivated: view.form.cancel()
    }

    // Dragging the panel's background moves the panel.
    MouseArea {
        objectName: "moveArea"
        anchors.fill: parent
        onPressed: view.Window.window.startSystemMove()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            SegmentedControl {
                objectName: "kindPicker"
                items: [0, 1]
                title: kind => view.form.kindTitle(kind)
                selection: view.form.kind
                onActivated: item => view.form.kind = item
            }

            ComboBox {
                id: projectPicker
                objectName: "projectPicker"
                Layout.fillWidth: true
                implicitHeight: 30
                model: view.form.projects
                textRole: "name"
                valueRole: "id"
                currentIndex: view.form.projectIndex
                onActivated: {
                    view.form.projectID = currentValue;
                    currentIndex = Qt.binding(() => view.form.projectIndex);
                }
                font: Type.ui
                palette.button: Tones.bgWindow
                palette.buttonText: Tones.inkPrimary
                palette.window: Tones.bgWindow
                palette.windowText: Tones.inkPrimary
                palette.text: Tones.inkPrimary
                palette.base: Tones.bgWindow
                palette.mid: Tones.lineStrong
                palette.dark: Tones.lineStrong
                palette.light: Tones.fillChip
                palette.midlight: Tones.fillChip
                Accessible.name: qsTr("Project")

                // Project names are data: never read as markup.
                contentItem: StyledText {
                    leftPadding: 10
                    rightPadding: projectPicker.indicator.width + 4
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: projectPicker.displayText
                }
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string name
                    width: projectPicker.width
                    highlighted: projectPicker.highlightedIndex === index
                    contentItem: StyledText {
                        text: entry.name
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: entry.highlighted ? Tones.fillChip : "transparent"
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: Tones.bgWindow
                    border.width: 1
                    border.color: Tones.lineStrong
                }
                FocusRing {
                    shown: projectPicker.visualFocus
                }
            }
        }

        TextField {
            id: titleField
            objectName: "quickAddTitle"
            Layout.fillWidth: true
            implicitHeight: 30
            focus: true
            text: view.form.title
            onTextEdited: view.form.title = text
            onAccepted: view.form.save()
            placeholderText: view.form.placeholder
            placeholderTextColor: Tones.inkTertiary
            font: Type.body
            color: Tones.inkPrimary
            leftPadding: 9
            rightPadding: 9
            verticalAlignment: TextInput.AlignVCenter
            Accessible.name: view.form.placeholder
            background: Rectangle {
                radius: 6
                color: Tones.bgBoard
                border.width: 1
                border.color: Tones.lineStrong
            }
            FocusRing {
                shown: titleField.activeFocus
            }
        }

        // The screenshot, fitted and at most 180 high, in a rounded frame.
        Item {
            id: preview
            objectName: "quickAddPreview"
            visible: view.form.hasAttachment
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? Math.min(180, shot.implicitHeight > 0 && shot.implicitWidth > 0
                                                         ? width * shot.implicitHeight / shot.implicitWidth : 180) : 0

            Image {
                id: shot
                objectName: "quickAddImage"
                readonly property real frameWidth: implicitHeight > 0 ? Math.min(preview.width, preview.height * implicitWidth / implicitHeight) : 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: frameWidth
                height: preview.height
                source: view.form.attachmentSource
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            // The frame's outer corners painted over in the window colour:
            // a rounded clip without shader effects.
            Shape {
                x: shot.x
                width: shot.width
                height: shot.height
                ShapePath {
                    strokeWidth: -1
                    fillColor: Tones.bgWindow
                    fillRule: ShapePath.OddEvenFill
                    PathSvg {
                        path: {
                            const w = shot.width, h = shot.height, r = 8;
                            return "M0 0 H" + w + " V" + h + " H0 Z "
                                + "M" + r + " 0 H" + (w - r) + " A" + r + " " + r + " 0 0 1 " + w + " " + r
                                + " V" + (h - r) + " A" + r + " " + r + " 0 0 1 " + (w - r) + " " + h
                                + " H" + r + " A" + r + " " + r + " 0 0 1 0 " + (h - r)
                                + " V" + r + " A" + r + " " + r + " 0 0 1 " + r + " 0 Z";
                        }
                    }
                }
            }
            Rectangle {
                x: shot.x
                width: shot.width
                height: shot.height
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Tones.lineStrong
            }
        }

        RowLayout {
            Layout.fillWidth: true

            StyledText {
                objectName: "quickAddHint"
                textStyle: "meta"
                color: Tones.inkTertiary
                text: view.form.hint
                visible: text !== ""
            }
            Item {
                Layout.fillWidth: true
            }
            PrimaryButton {
                objectName: "quickAddButton"
                title: qsTr("Add")
                onClicked: view.form.save()
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
