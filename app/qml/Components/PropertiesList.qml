pragma ComponentBehavior: Bound
import QtQuick
import Tarnwick

// The open task's properties as label and value rows. `rows` is the list of
// ComponentVariants::properties (absent values already left out); labels sit
// in a 92-pt column so every value starts on one line.
Column {
    id: root

    // PropertyRowValue values. A var, so C++ hands the list over as it is
    // (a list<> property leaves a QVariantList set from C++ empty).
    property var rows: []

    spacing: 12

    Repeater {
        model: root.rows
        delegate: Item {
            id: row
            required property propertyRowValue modelData
            objectName: "propertyRow_" + modelData.label
            readonly property string label: modelData.label
            readonly property string kind: modelData.kind
            width: root.width
            // Label and value share their first baseline; a value without
            // one (a plain item) is centred on the label's line.
            readonly property real valueBaseline: value.item
                ? (value.item.baselineOffset > 0 ? value.item.baselineOffset : value.item.height / 2 + label.baselineOffset - label.implicitHeight / 2)
                : 0
            height: Math.max(label.y + label.implicitHeight, value.y + (value.item ? value.item.height : 0))

            Text {
                id: label
                objectName: "propertyLabel"
                width: 92
                y: Math.max(0, row.valueBaseline - label.baselineOffset)
                textFormat: Text.PlainText
                text: row.modelData.label
                font: Type.ui
                color: Tones.inkTertiary
            }

            // The value cell: one piece made for the row's kind (each repeater
            // makes none or one). `item` is that piece.
            Item {
                id: value
                objectName: "propertyValue"
                // Set by the piece as it is made; null again once it is gone.
                property Item item: null
                x: 92 + 12
                width: row.width - x
                height: item ? item.height : 0
                y: Math.max(0, label.baselineOffset - row.valueBaseline)

                // The cell covers its piece exactly; the help is the cell's
                // own child so it is found under the cell.
                HoverHandler { id: hover }
                PlainToolTip {
                    objectName: "propertyToolTip"
                    readonly property string help: row.kind !== "chip" && row.kind !== "actor" ? row.modelData.tooltip : ""
                    visible: hover.hovered && help.length > 0
                    text: help
                    delay: 500
                }

                Repeater {
                    model: row.kind !== "chip" && row.kind !== "actor" ? 1 : 0
                    Text {
                        Component.onCompleted: value.item = this
                        readonly property string tooltip: row.modelData.tooltip
                        width: value.width
                        text: row.modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: row.kind === "mono" ? Type.mono : Type.ui
                        color: row.kind === "mono" ? Tones.inkSecondary : Tones.inkPrimary
                    }
                }
                Repeater {
                    model: row.kind === "chip" ? 1 : 0
                    Item {
                        Component.onCompleted: value.item = this
                        width: value.width
                        height: chip.height
                        baselineOffset: chip.baselineOffset
                        PriorityChip {
                            id: chip
                            label: row.modelData.value
                        }
                    }
                }
                Repeater {
                    model: row.kind === "actor" ? 1 : 0
                    Item {
                        Component.onCompleted: value.item = this
                        width: value.width
                        height: Math.max(avatar.height, name.implicitHeight)
                        baselineOffset: name.y + name.baselineOffset
                        ActorAvatar {
                            id: avatar
                            anchors.verticalCenter: parent.verticalCenter
                            actor: row.modelData.actor
                            size: 18
                        }
                        Text {
                            id: name
                            anchors.verticalCenter: parent.verticalCenter
                            x: avatar.width + 6
                            width: parent.width - x
                            text: row.modelData.value
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Type.ui
                            color: Tones.inkPrimary
                        }
                    }
                }
            }
        }
    }
}
