import QtQuick
import Tarnwick

// One task on the board: key, chips, title, actor and counts on a rounded
// card. `card` is the card's value (CardValue). A pure view: taps,
// drags, the context menu and the ring pulse are attached by the board.
//
// A board makes up to a thousand of these at once, so the card keeps its
// object count low: the chips and the avatar are drawn here with the same
// tokens as Chip and ActorAvatar (each of those costs a few objects and
// bindings more per card), and the pieces only some cards show (strike
// lines, working trail and indicator, branch symbol, usage text) are made
// when their card needs them, mostly from the shared components of
// TaskCardPieces, rather than through a Loader on every card. The frame,
// chips and avatar are RoundedBoxes, which share their pictures.
TaskCardBase {
    id: root

    required property card card
    property bool isSelected: false

    // Parsed for working cards only, so idle cards skip it.
    hue: root.isWorking ? Tones.hex(root.card.actor.hueHex) : "black"
    isWorking: root.card.isWorking
    readonly property bool isDone: root.card.isDone
    struckFromRight: title.effectiveHorizontalAlignment === Text.AlignRight
    readonly property bool isGit: root.card.actor.id === "git"
    readonly property bool showsSeverity: root.card.showsSeverity
    readonly property bool showsUsage: root.card.usageText.length > 0

    // The pieces made on demand (null while not shown).
    property Item ring: null
    property Item severity: null
    property Item usage: null
    property Item strike: null
    property Item trail: null
    property Item indicator: null
    property Item branch: null

    // Makes `component`'s piece in `host` while `wanted`, drops it
    // otherwise. The handlers below also run as the card is made, when a
    // flag turns on.
    function piece(current, wanted, component, host, properties) {
        if (wanted)
            return current ? current : component.createObject(host, properties);
        if (current)
            current.destroy();
        return null;
    }

    onIsSelectedChanged: ring = piece(ring, isSelected, TaskCardPieces.ring, root, { taskCard: root })
    onShowsSeverityChanged: severity = piece(severity, showsSeverity, TaskCardPieces.severity, header,
                                             { taskCard: root, key: keyText, priority: priority,
                                               label: Qt.binding(() => root.card.severityLabel) })
    onShowsUsageChanged: usage = piece(usage, showsUsage, TaskCardPieces.usage, counts, {
        taskCard: root,
        text: Qt.binding(() => root.card.usageText)
    })
    onIsDoneChanged: strike = piece(strike, isDone, TaskCardPieces.strike, title, { taskCard: root })
    onIsWorkingChanged: {
        trail = piece(trail, isWorking, TaskCardPieces.trail, root, { taskCard: root });
        indicator = piece(indicator, isWorking, TaskCardPieces.indicator, content, {
            objectName: "workingIndicator",
            text: Qt.binding(() => root.card.workingText),
            hue: Qt.binding(() => root.hue),
            availableWidth: Qt.binding(() => content.width)
        });
    }
    onIsGitChanged: branch = piece(branch, isGit, branchComponent, avatar, {})

    implicitWidth: 260
    implicitHeight: content.implicitHeight + 2 * content.padding
    // A lane places a card as it is made, and a card entering or making room
    // moves to the place worked out then. The column would only size itself
    // at the next polish, after that place was fixed: a two-line card would
    // land as one line tall, under its neighbour. Lay it out at once.
    Component.onCompleted: content.forceLayout()

    Accessible.role: Accessible.Button
    Accessible.name: root.card.accessibleName
    Accessible.description: root.card.accessibleValue

    // The shadow follows the card's outline; a done card has none. The card
    // token's 1-pt blur is a single layer without spread (Shadows::layers),
    // drawn as one rectangle: ShadowLayers' repeater is dear on a full board.
    RoundedBox {
        readonly property shadowToken token: Shadow.card
        objectName: "cardShadow"
        visible: !root.isDone
        x: token.x
        y: token.y
        width: root.width
        height: root.height
        radius: 10
        color: Qt.rgba(token.color.r, token.color.g, token.color.b, 1)
        // The single layer carries the token's whole alpha.
        opacity: token.color.a
    }

    RoundedBox {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        radius: 10
        color: Tones.bgCard
        borderWidth: 1
        borderColor: root.isWorking ? root.hue : Tones.lineStrong
    }

    // The selection ring and the working trail are made after the content
    // and drawn below it, the trail over the ring.
    Column {
        id: content
        readonly property real padding: 12
        z: 2
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Item {
            id: header
            width: parent.width
            // The severity chip is as tall as the priority chip; on a card
            // too narrow for the three side by side it takes a line of its
            // own under the key.
            readonly property real lineHeight: keyText.implicitHeight > priority.implicitHeight ? keyText.implicitHeight : priority.implicitHeight
            // The severity chip's own rule, from the sizes Item has.
            readonly property bool severityBelow: root.severity !== null
                && keyText.implicitWidth + 8 + root.severity.implicitWidth + 8 + priority.implicitWidth > width
            implicitHeight: severityBelow ? lineHeight + 6 + root.severity.implicitHeight : lineHeight

            Text {
                id: keyText
                objectName: "cardKey"
                y: (header.lineHeight - height) / 2
                text: root.card.key
                textFormat: Text.PlainText
                font: TaskCardPieces.keyFont
                color: Tones.inkTertiary
            }
            // The severity chip, when shown, is made between the two.
            // PriorityChip's look.
            RoundedBox {
                id: priority
                objectName: "priorityChip"
                y: (header.lineHeight - height) / 2
                anchors.right: parent.right
                implicitWidth: priorityText.implicitWidth + 12
                implicitHeight: priorityText.implicitHeight + 4
                radius: 5
                color: Tones.fillChip

                Text {
                    id: priorityText
                    x: 6
                    y: 2
                    text: root.card.priorityLabel
                    textFormat: Text.PlainText
                    font: TaskCardPieces.chipFont
                    lineHeightMode: Text.FixedHeight
                    lineHeight: TaskCardPieces.chipLineHeight
                    color: Tones.inkSecondary
                }
            }
        }

        Text {
            id: title
            objectName: "cardTitle"
            width: parent.width
            text: root.card.title
            textFormat: Text.PlainText
            font: TaskCardPieces.titleFont
            lineHeightMode: Text.FixedHeight
            lineHeight: TaskCardPieces.titleLineHeight
            color: root.isDone ? Tones.inkSecondary : Tones.inkPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight

            // The strike line is drawn in lineStrong, which font.strikeout
            // cannot do (it takes the text's colour): one rule per line.
            // The lines are kept whether the card is done or not: a card
            // that becomes done keeps its title, which is then not laid out
            // again, and the order in which a reused card's new values
            // arrive is not ours to choose.
            onLineLaidOut: line => {
                const next = line.number === 0 ? [] : root.struck.slice(0, line.number);
                next.push({ x: line.x, y: line.y, width: Math.min(line.implicitWidth, line.width), height: line.height,
                            lineWidth: line.width });
                root.struck = next;
            }
        }

        Item {
            id: footer
            width: parent.width
            implicitHeight: actorName.implicitHeight > 18 ? actorName.implicitHeight : 18

            // ActorAvatar's look at 18 (a circle).
            RoundedBox {
                id: avatar
                objectName: "cardAvatar"
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: Tones.hex(root.card.actor.hueHex)

                Text {
                    anchors.centerIn: parent
                    visible: !root.isGit
                    text: root.card.actor.initials
                    textFormat: Text.PlainText
                    font: TaskCardPieces.initialsFont
                    lineHeightMode: Text.FixedHeight
                    lineHeight: TaskCardPieces.initialsLineHeight
                    color: ActorPalette.initialsInk
                }
            }
            Text {
                id: actorName
                objectName: "cardActorName"
                anchors.verticalCenter: parent.verticalCenter
                x: 26  // the avatar's 18 and a gap of 8
                // Up to 8 before the counts.
                width: implicitWidth < counts.x - 34 ? implicitWidth : counts.x - 34
                text: root.card.actor.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: TaskCardPieces.metaFont
                color: Tones.inkSecondary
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
                    font: TaskCardPieces.smallFont
                    color: Tones.inkTertiary
                }
                // The usage text, when there is one, is made after it.
            }
        }
        // The working indicator comes last, made while an agent works.
    }

    Component {
        id: branchComponent
        SymbolGlyph {
            objectName: "branch"
            anchors.centerIn: parent
            name: "arrow.triangle.branch"
            size: 18 * 0.52
            weight: 0.11
            color: ActorPalette.initialsInk
        }
    }
}
