pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Tarnwick

// The search palette: a field that edits the model's query, and the results
// below it. The query, the results and the highlighted row all live in the
// model; the palette only shows them and calls the model's palette actions.
// Its keys work wherever the focus is inside it, and Tab only moves the
// focus between the field and the results: nothing behind it takes the keys.
FocusScope {
    id: commandPalette

    required property AppModel model
    readonly property KeyedListModel results: commandPalette.model.paletteResults
    readonly property bool hasResults: commandPalette.results.count > 0

    objectName: "commandPalette"
    implicitWidth: 560
    implicitHeight: column.implicitHeight

    Component.onCompleted: field.forceActiveFocus()

    // The keys the field does not take itself: those pressed on the results,
    // and Tab anywhere in the palette.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            if (field.activeFocus && commandPalette.hasResults)
                list.forceActiveFocus(event.key === Qt.Key_Tab ? Qt.TabFocusReason : Qt.BacktabFocusReason);
            else
                field.forceActiveFocus(event.key === Qt.Key_Tab ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        } else if (event.key === Qt.Key_Down) {
            commandPalette.model.movePaletteSelection(1);
        } else if (event.key === Qt.Key_Up) {
            commandPalette.model.movePaletteSelection(-1);
        } else if (event.key === Qt.Key_Escape) {
            commandPalette.model.closePalette();
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            commandPalette.model.openPaletteSelection();
        } else if (event.text !== "" && event.text.charCodeAt(0) >= 32 && !field.activeFocus
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
            // Typing on the results types into the query.
            field.forceActiveFocus();
            field.insert(field.cursorPosition, event.text);
            commandPalette.model.paletteQuery = field.text;
        } else if (event.key === Qt.Key_Backspace && !field.activeFocus) {
            field.forceActiveFocus();
        } else {
            return;
        }
        event.accepted = true;
    }
    // Escape is the palette's wherever its focus is: the window's Escape
    // (close the open task) must not see it.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape

    Connections {
        target: commandPalette.model
        // Every change after the palette came up searches at once; the model
        // drops a result whose query is no longer the current one.
        function onPaletteQueryChanged() {
            if (commandPalette.model.paletteOpen)
                commandPalette.model.startPaletteSearch();
        }
        function onPaletteSelectionChanged() {
            list.positionViewAtIndex(commandPalette.model.paletteSelection, ListView.Contain);
        }
    }

    ShadowLayers {
        anchors.fill: frame
        radius: frame.radius
        token: SheetRules.paletteShadow()
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 14
        // Opaque: without a blur behind it, any translucency lets the board's
        // text read through between the results.
        color: Tones.bgWindow
        border.width: 1
        border.color: Tones.lineStrong
    }

    // Clicks inside the panel stay here: the backdrop behind closes it.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: column
        width: commandPalette.width

        Item {
            objectName: "paletteSearchRow"
            width: parent.width
            implicitHeight: field.implicitHeight + 24

            Shape {
                id: glass
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                ShapePath {
                    strokeColor: Tones.inkTertiary
                    strokeWidth: 1.6
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc { centerX: 5.8; centerY: 5.8; radiusX: 4.8; radiusY: 4.8; startAngle: 0; sweepAngle: 360 }
                    PathMove { x: 9.4; y: 9.4 }
                    PathLine { x: 13.2; y: 13.2 }
                }
            }

            TextField {
                id: field
                objectName: "paletteField"
                x: glass.x + glass.width + 8
                width: parent.width - x - 16
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                background: null
                font: Type.body
                color: Tones.inkPrimary
                selectionColor: Tones.buttonPrimary
                selectedTextColor: Tones.buttonPrimaryInk
                placeholderText: "Search tasks, bugs, plans and notes"
                placeholderTextColor: Tones.inkTertiary
                text: commandPalette.model.paletteQuery
                onTextEdited: commandPalette.model.paletteQuery = text
                onAccepted: commandPalette.model.openPaletteSelection()

                FocusRing {
                    shown: field.activeFocus
                }

                // Escape is the palette's: the window's Escape (close the open
                // task) must not see it.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                        // The results are the only other stop.
                        if (commandPalette.hasResults)
                            list.forceActiveFocus(event.key === Qt.Key_Tab ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                    } else if (event.key === Qt.Key_Down) {
                        commandPalette.model.movePaletteSelection(1);
                    } else if (event.key === Qt.Key_Up) {
                        commandPalette.model.movePaletteSelection(-1);
                    } else if (event.key === Qt.Key_Escape) {
                        commandPalette.model.closePalette();
                    } else {
                        return;
                    }
                    event.accepted = true;
                }
            }
        }

        Rectangle {
            visible: commandPalette.hasResults
            width: parent.width
            height: 1
            color: Tones.lineSubtle
        }

        ListView {
            id: list
            objectName: "paletteList"
            visible: commandPalette.hasResults
            width: parent.width
            height: Math.min(contentHeight, 360)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Reached by Tab from the field; its keys are the palette's.
            activeFocusOnTab: true
            keyNavigationEnabled: false
            // The row the keys are on is the highlighted one.
            currentIndex: commandPalette.model.paletteSelection
            model: commandPalette.results
            ScrollBar.vertical: ScrollBar {
                policy: list.contentHeight > 360 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: Rectangle {
                id: row
                // The result's roles (its `id` would clash with the item's).
                required property var model
                required property int index
                readonly property bool selected: row.index === commandPalette.model.paletteSelection

                objectName: "paletteRow"
                width: ListView.view.width
                implicitHeight: content.implicitHeight + 16
                color: row.selected ? Tones.fillChip : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: row.model.title
                Accessible.selected: row.selected

                // The focus mark while the keys are on the results.
                FocusRing {
                    shown: row.selected && list.activeFocus
                    inset: true
                    cornerRadius: 0
                }

                // The key's fixed column, the lines, then the kind at the
                // trailing end with at least 8 points free before it.
                Item {
                    id: content
                    x: 16
                    width: parent.width - 32
                    implicitHeight: Math.max(lines.implicitHeight, kind.implicitHeight)
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        objectName: "paletteRowKey"
                        width: 64
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.model.key
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Type.mono
                        color: Tones.inkTertiary
                    }
                    Column {
                        id: lines
                        x: 64 + 8
                        width: kind.x - 16 - x
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        // A note has no title: its snippet stands alone.
                        Text {
                            objectName: "paletteRowTitle"
                            visible: text !== ""
                            width: parent.width
                            text: row.model.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Type.ui
                            color: Tones.inkPrimary
                        }
                        Text {
                            objectName: "paletteRowSnippet"
                            visible: text !== ""
                            width: parent.width
                            text: row.model.snippet
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Type.small
                            color: Tones.inkTertiary
                        }
                    }
                    Text {
                        id: kind
                        objectName: "paletteRowKind"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: SheetRules.kindLabel(row.model.kind)
                        textFormat: Text.PlainText
                        font: Type.small
                        color: Tones.inkTertiary
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (commandPalette.model.paletteSelection !== row.index)
                            commandPalette.model.paletteSelection = row.index;
                        commandPalette.model.openPaletteSelection();
                    }
                }
            }
        }

        // Keeps the last row's highlight clear of the rounded corners.
        Item {
            visible: commandPalette.hasResults
            width: 1
            height: 6
        }

        Text {
            objectName: "paletteEmpty"
            visible: !commandPalette.hasResults && commandPalette.model.paletteQuery !== ""
            width: parent.width
            padding: 16
            text: "No matches"
            textFormat: Text.PlainText
            font: Type.small
            color: Tones.inkTertiary
        }
    }
}
