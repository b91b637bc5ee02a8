pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tarnwick

// The pieces only some task cards show, which TaskCard makes on demand. Their
// components live here once for every card: declared in the card, each would
// be made again with each of a full board's thousand cards. A piece gets its
// card (`taskCard`) or the item it hangs on as a required property.
QtObject {
    id: pieces

    // Loaded by name: a singleton of this module that used the module's own
    // QML types as types would depend on itself through their import.
    readonly property Component indicator: Qt.createComponent("WorkingIndicator.qml")

    // The cards' type styles, looked up once for all of them.
    readonly property font keyFont: Type.mono
    readonly property font chipFont: Type.chip
    readonly property real chipLineHeight: Type.lineHeight("chip")
    readonly property font titleFont: Type.cardTitle
    readonly property real titleLineHeight: Type.lineHeight("cardTitle")
    readonly property font initialsFont: Type.initials
    readonly property real initialsLineHeight: Type.lineHeight("initials")
    readonly property font metaFont: Type.meta
    readonly property font smallFont: Type.small

    // The usage text after the file count, on the cards that have one.
    readonly property Component usage: Component {
        // Its text is bound to the card's usage text as it is made.
        Text {
            required property TaskCardBase taskCard
            objectName: "cardUsage"
            textFormat: Text.PlainText
            font: pieces.smallFont
            color: Tones.inkTertiary
        }
    }

    readonly property Component ring: Component {
        RoundedBox {
            required property TaskCardBase taskCard
            objectName: "selectionRing"
            width: taskCard.width
            height: taskCard.height
            radius: 10
            color: "transparent"
            borderWidth: 2
            borderColor: Tones.buttonPrimary
        }
    }

    // SeverityChip's look.
    readonly property Component severity: Component {
        RoundedBox {
            id: chip
            required property TaskCardBase taskCard
            // The key's text: the chip sits 8 after it, or under it when
            // the priority chip leaves it too little room.
            required property Item key
            required property Item priority
            // The card's severity label, bound as the chip is made.
            required property string label
            readonly property bool below: key.implicitWidth + 8 + implicitWidth + 8 + priority.implicitWidth > parent.width
            objectName: "severityChip"
            x: below ? 0 : key.implicitWidth + 8
            readonly property real lineHeight: Math.max(key.implicitHeight, priority.implicitHeight)
            y: below ? lineHeight + 6 : (lineHeight - height) / 2
            implicitWidth: severityText.implicitWidth + 12
            implicitHeight: severityText.implicitHeight + 4
            radius: 5
            color: Tones.bugFill

            Text {
                id: severityText
                x: 6
                y: 2
                text: "Bug, " + chip.label
                textFormat: Text.PlainText
                font: pieces.chipFont
                lineHeightMode: Text.FixedHeight
                lineHeight: pieces.chipLineHeight
                color: Tones.bugText
            }
        }
    }

    readonly property Component strike: Component {
        Item {
            id: strike
            // The card whose title's laid-out lines are struck; the piece
            // hangs on the title.
            required property TaskCardBase taskCard
            FontMetrics {
                id: lineMetrics
                font: pieces.titleFont
            }
            Repeater {
                model: strike.taskCard.struck
                delegate: Rectangle {
                    required property var modelData
                    objectName: "strikeLine"
                    // A line is laid out from x = 0; a right-to-left title
                    // is then aligned to the right.
                    x: strike.taskCard.struckFromRight ? modelData.lineWidth - modelData.width : modelData.x
                    // Glyphs sit at the top of each fixed-height line.
                    y: Math.round(modelData.y + lineMetrics.ascent - lineMetrics.strikeOutPosition)
                    width: modelData.width
                    height: 1
                    color: Tones.lineStrong
                }
            }
        }
    }

    // A soft band sweeping along the bottom edge while an agent works. It
    // fills the bottom 2-pt slice of the rounded outline, so the card's
    // corners clip it without a mask.
    readonly property Component trail: Component {
        // The slice is 2 high under corners of radius 10, whose arcs meet
        // its top edge 4 in from the sides (10 - sqrt(10² - 8²)).
        Shape {
            id: trail
            required property TaskCardBase taskCard
            readonly property bool animating: trail.taskCard.isWorking && Ambient.running
            readonly property real bandWidth: Ambient.trailBandWidth(width)
            readonly property real bandX: Ambient.trailOffset(width, phase, animating, Ambient.captureTrailPhase)
            readonly property color clear: Qt.rgba(trail.taskCard.hue.r, trail.taskCard.hue.g, trail.taskCard.hue.b, 0)
            readonly property real phase: sweep.progress

            objectName: "workingTrail"
            z: 1
            width: taskCard.width
            height: taskCard.height

            AmbientCycle {
                id: sweep
                motion: AmbientCycle.Trail
                running: trail.animating
            }

            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: trail.bandX
                    y1: 0
                    x2: trail.bandX + trail.bandWidth
                    y2: 0
                    GradientStop { position: 0; color: trail.clear }
                    GradientStop { position: 0.5; color: trail.taskCard.hue }
                    GradientStop { position: 1; color: trail.clear }
                }
                startX: 4
                startY: trail.height - 2
                PathLine { x: trail.width - 4; y: trail.height - 2 }
                PathArc {
                    x: trail.width - 10
                    y: trail.height
                    radiusX: 10
                    radiusY: 10
                }
                PathLine { x: 10; y: trail.height }
                PathArc {
                    x: 4
                    y: trail.height - 2
                    radiusX: 10
                    radiusY: 10
                }
            }
        }
    }
}
