import Tarnwick
import QtQuick
import QtQuick.Shapes

// One task on the board: key, chips, title, actor and counts on a rounded
// card. `card` is the card map of ComponentVariants::card. A pure view: taps,
// drags, the context menu and the ring pulse are attached by the board.
Item {
    id: root

    required property var card
    property bool isSelected: false

    // Read by the working card's pieces only, so idle cards skip the parse.
    readonly property color hue: root.isWorking ? Palette.hex(root.card.actor.hueHex) : "black"
    readonly property bool isDone: root.card.isDone
    readonly property bool isWorking: root.card.isWorking
    readonly property real radius: 10

    implicitWidth: 260
    implicitHeight: content.implicitHeight + 2 * content.padding

    Accessible.role: Accessible.Button
    Accessible.name: root.card.accessibleName
    Accessible.description: root.card.accessibleValue

    // The shadow follows the card's outline; a done card has none. The card
    // token's 1-pt blur is a single layer without spread (Shadows::layers),
    // drawn as one rectangle: ShadowLayers' repeater is dear on a full board.
    Rectangle {
        readonly property shadowToken token: Shadow.card
        objectName: "cardShadow"
        visible: !root.isDone
        x: token.x
        y: token.y
        width: root.width
        height: root.height
        radius: root.radius
        color: Qt.rgba(token.color.r, token.color.g, token.color.b, 1)
        // The single layer carries the token's whole alpha.
        opacity: token.color.a
    }

    Rectangle {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        radius: root.radius
        color: Palette.bgCard
        border.width: 1
        border.color: root.isWorking ? root.hue : Palette.lineStrong
    }

    // Made only while selected.
    Loader {
        objectName: "selectionRing"
        anchors.fill: parent
        active: root.isSelected
        visible: active
        sourceComponent: Rectangle {
            radius: root.radius
            color: "transparent"
            border.width: 2
            border.color: Palette.buttonPrimary
        }
    }

    Loader {
        objectName: "workingTrail"
        anchors.fill: parent
        active: root.isWorking
        sourceComponent: trailComponent
    }

    Column {
        id: content
        readonly property real padding: 12
        x: padding
        y: padding
        width: root.width - 2 * padding
        spacing: 8

        Item {
            id: header
            width: parent.width
            implicitHeight: Math.max(keyText.implicitHeight, severity.implicitHeight, priority.implicitHeight)

            Text {
                id: keyText
                objectName: "cardKey"
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.key
                textFormat: Text.PlainText
                font: Type.mono
                color: Palette.inkTertiary
            }
            // Made only on the cards that show it.
            Loader {
                id: severity
                objectName: "severityChip"
                active: root.card.showsSeverity
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                x: keyText.implicitWidth + 8
                sourceComponent: SeverityChip {
                    severity: root.card.severityLabel
                }
            }
            PriorityChip {
                id: priority
                objectName: "priorityChip"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                label: root.card.priorityLabel
            }
        }

        Text {
            id: title
            objectName: "cardTitle"
            width: parent.width
            text: root.card.title
            textFormat: Text.PlainText
            font: Type.cardTitle
            lineHeightMode: Text.FixedHeight
            lineHeight: Type.lineHeight("cardTitle")
            color: root.isDone ? Palette.inkSecondary : Palette.inkPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight

            // The strike line is drawn in lineStrong, which font.strikeout
            // cannot do (it takes the text's colour): one rule per line.
            property var struck: []
            onLineLaidOut: line => {
                if (!root.isDone)
                    return;
                const next = line.number === 0 ? [] : title.struck.slice(0, line.number);
                next.push({ x: line.x, y: line.y, width: Math.min(line.implicitWidth, line.width), height: line.height });
                title.struck = next;
            }

            // Made on done cards only.
            Loader {
                active: root.isDone
                sourceComponent: Item {
                    FontMetrics {
                        id: lineMetrics
                        font: Type.cardTitle
                    }
                    Repeater {
                        model: title.struck
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "strikeLine"
                            x: modelData.x
                            // Glyphs sit at the top of each fixed-height line.
                            y: Math.round(modelData.y + lineMetrics.ascent - lineMetrics.strikeOutPosition)
                            width: modelData.width
                            height: 1
                            color: Palette.lineStrong
                        }
                    }
                }
            }
        }

        Item {
            id: footer
            width: parent.width
            implicitHeight: Math.max(avatar.height, actorName.implicitHeight)

            ActorAvatar {
                id: avatar
                objectName: "cardAvatar"
                anchors.verticalCenter: parent.verticalCenter
                actor: root.card.actor
                size: 18
            }
            Text {
                id: actorName
                objectName: "cardActorName"
                anchors.verticalCenter: parent.verticalCenter
                x: avatar.width + 8
                width: Math.min(implicitWidth, counts.x - x - 8)
                text: root.card.actor.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Type.meta
                color: Palette.inkSecondary
            }
            Row {
                id: counts
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                spacing: 8
                Text {
                    objectName: "cardFiles"
                    visible: text.length > 0
                    text: root.card.filesText
                    textFormat: Text.PlainText
                    font: Type.small
                    color: Palette.inkTertiary
                }
                Text {
                    objectName: "cardUsage"
                    visible: text.length > 0
                    text: root.card.usageText
                    textFormat: Text.PlainText
                    font: Type.small
                    color: Palette.inkTertiary
                }
            }
        }

        Loader {
            objectName: "workingIndicator"
            active: root.isWorking
            visible: active
            sourceComponent: WorkingIndicator {
                actorName: root.card.actor.displayName
                hue: root.hue
            }
        }
    }

    // A soft band sweeping along the bottom edge while an agent works. It
    // fills the bottom 2-pt slice of the rounded outline, so the card's
    // corners clip it without a mask.
    Component {
        id: trailComponent
        Shape {
            id: trail
            readonly property real h: 2
            readonly property real r: root.radius
            // Where the corner arc meets the slice's top edge.
            readonly property real inset: r - Math.sqrt(r * r - (r - h) * (r - h))
            readonly property bool animating: root.isWorking && Ambient.running
            readonly property real bandWidth: Ambient.trailBandWidth(width)
            readonly property real bandX: Ambient.trailOffset(width, phase, animating, Ambient.captureTrailPhase)
            property real phase: 0

            NumberAnimation on phase {
                from: 0
                to: 1
                running: trail.animating
                duration: Motion.trail.duration
                easing: Motion.trail.easing
                loops: Animation.Infinite
            }

            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: trail.bandX
                    y1: 0
                    x2: trail.bandX + trail.bandWidth
                    y2: 0
                    GradientStop { position: 0; color: Qt.rgba(root.hue.r, root.hue.g, root.hue.b, 0) }
                    GradientStop { position: 0.5; color: root.hue }
                    GradientStop { position: 1; color: Qt.rgba(root.hue.r, root.hue.g, root.hue.b, 0) }
                }
                startX: trail.inset
                startY: trail.height - trail.h
                PathLine { x: trail.width - trail.inset; y: trail.height - trail.h }
                PathArc {
                    x: trail.width - trail.r
                    y: trail.height
                    radiusX: trail.r
                    radiusY: trail.r
                }
                PathLine { x: trail.r; y: trail.height }
                PathArc {
                    x: trail.inset
                    y: trail.height - trail.h
                    radiusX: trail.r
                    radiusY: trail.r
                }
            }
        }
    }
}
