import Tarnwick
import QtQuick

// Every shared control in its edge states, for review in four appearances.
Rectangle {
    id: gallery

    width: 1060
    height: 720
    color: Tones.bgBoard

    component Caption: StyledText {
        textStyle: "small"
        color: Tones.inkTertiary
    }

    Row {
        x: 24
        y: 24
        spacing: 40

        Column {
            spacing: 14
            width: 640

            Caption { text: "Buttons" }
            Row {
                spacing: 12
                PrimaryButton { objectName: "primary"; title: "Create task" }
                PrimaryButton { title: "New task"; shortcut: "Ctrl+N"; systemImage: "plus" }
                PrimaryButton { title: "Go"; minWidth: 120 }
                SecondaryButton { objectName: "secondary"; title: "Trash" }
                SecondaryButton { title: "Archive"; count: 0 }
                SecondaryButton { title: "Done"; count: 12 }
            }

            Caption { text: "Segmented control" }
            Row {
                spacing: 12
                SegmentedControl {
                    items: ["board", "list", "plans"]
                    title: function (item) { return item.charAt(0).toUpperCase() + item.slice(1) }
                    selection: "list"
                }
                SegmentedControl {
                    items: ["7 days", "30 days", "All time"]
                    selection: "never"
                }
            }

            Caption { text: "Progress" }
            Row {
                spacing: 16
                ProgressBar { width: 160; fraction: -0.2; anchors.verticalCenter: parent.verticalCenter }
                ProgressBar { width: 160; fraction: 0.5; tint: ActorPalette.claudeCode; anchors.verticalCenter: parent.verticalCenter }
                ProgressBar { width: 160; fraction: 1.7; anchors.verticalCenter: parent.verticalCenter }
            }

            Caption { text: "Chips and pills" }
            Row {
                spacing: 8
                SeverityChip { severity: "Critical" }
                SeverityChip { severity: "Low" }
                PriorityChip { label: "P0" }
                PriorityChip { label: "P3" }
                PriorityChip { label: "<b>x</b>" }
                PathChip { path: "docs/guide/setup.md" }
                PathChip { path: "///" }
            }
            Row {
                spacing: 8
                StatusPill { text: "Todo" }
                StatusPill { text: "In progress"; hueHex: "#2F9BD6" }
                StatusPill { text: "Review"; hueHex: "6E52CC" }
                WorkingIndicator { text: "\u2068Claude Code\u2069 is working on this"; hue: ActorPalette.claudeCode; anchors.verticalCenter: parent.verticalCenter }
            }

            Caption { text: "Avatars and glyphs" }
            Row {
                spacing: 10
                ActorAvatar { size: 18; actor: ({ id: "claude_code", initials: "CC", hueHex: "#6E52CC" }); anchors.verticalCenter: parent.verticalCenter }
                ActorAvatar { size: 27; actor: ({ id: "cursor", initials: "CU", hueHex: "#2F9BD6" }); anchors.verticalCenter: parent.verticalCenter }
                ActorAvatar { size: 28; actor: ({ id: "human", initials: "YO", hueHex: "4A505C" }); anchors.verticalCenter: parent.verticalCenter }
                ActorAvatar { size: 36; actor: ({ id: "codex", initials: "CX", hueHex: "#1A9A6C" }); anchors.verticalCenter: parent.verticalCenter }
                ActorAvatar { size: 18; actor: ({ id: "git", initials: "GI", hueHex: "6A717C" }); anchors.verticalCenter: parent.verticalCenter }
                ActorAvatar { size: 28; actor: ({ id: "git", initials: "GI", hueHex: "6A717C" }); anchors.verticalCenter: parent.verticalCenter }
                ProjectGlyph { letter: "a"; anchors.verticalCenter: parent.verticalCenter }
                ProjectGlyph { letter: "t"; isSelected: true; anchors.verticalCenter: parent.verticalCenter }
                NewProjectGlyph { anchors.verticalCenter: parent.verticalCenter }
            }

            Caption { text: "Card shadow, ring, trail" }
            Row {
                spacing: 24
                Item {
                    width: 300
                    height: 72
                    ShadowLayers { anchors.fill: card; radius: 10; token: Shadow.card }
                    Rectangle {
                        id: card
                        anchors.fill: parent
                        radius: 10
                        color: Tones.bgCard
                        border.width: 1
                        border.color: Tones.lineStrong
                        clip: true
                        StyledText {
                            x: 12; y: 10; width: 276
                            textStyle: "cardTitle"
                            wrapMode: Text.Wrap
                            text: "Card title that wraps onto a second line to show the line height"
                        }
                        WorkingTrail { width: parent.width; anchors.bottom: parent.bottom; active: true; hue: ActorPalette.claudeCode }
                    }
                    RingPulse { id: ring; anchors.fill: card; cornerRadius: 10; hue: ActorPalette.claudeCode }
                }
                Item {
                    width: 200
                    height: 72
                    ShadowLayers { anchors.fill: sheet; radius: 12; token: Shadow.sheet }
                    Rectangle {
                        id: sheet
                        width: 200
                        height: 56
                        radius: 12
                        color: Tones.bgWindow
                        StyledText { anchors.centerIn: parent; text: "Sheet shadow"; color: Tones.inkSecondary }
                    }
                }
            }

            Caption { text: "Flow layout (220 wide)" }
            Rectangle {
                width: 220
                height: flow.height
                color: Tones.laneFill
                FlowLayout {
                    id: flow
                    width: 220
                    spacing: 6
                    lineSpacing: 8
                    PathChip { path: "app/qml/Components/PathChip.qml" }
                    PathChip { path: "README.md" }
                    PathChip { path: "kit/data/Schema.cpp" }
                    PathChip { path: "tests/qml/Gallery.qml" }
                }
            }
        }

        Column {
            spacing: 6
            width: 340

            Caption { text: "Type styles" }
            Repeater {
                model: ["detailTitle", "sheetTitle", "windowTitle", "cardTitle", "body", "section", "ui", "uiMedium",
                    "columnHeader", "sidebarItem", "sidebarItemSelected", "meta", "stepBody", "lead", "small", "chip",
                    "mono", "monoBlock", "initials", "initialsTile", "projectGlyph"]
                StyledText {
                    required property string modelData
                    textStyle: modelData
                    text: modelData + " 0123456789"
                    color: modelData === "small" || modelData === "meta" ? Tones.inkSecondary : Tones.inkPrimary
                }
            }
            StyledText {
                width: 320
                textStyle: "body"
                wrapMode: Text.Wrap
                text: "Body text wraps across lines with generous spacing, as descriptions and notes do."
            }
            Rectangle {
                width: 320
                height: prompt.height + 20
                radius: 8
                color: Tones.bgPrompt
                StyledText {
                    id: prompt
                    x: 10; y: 10; width: 300
                    textStyle: "monoBlock"
                    wrapMode: Text.Wrap
                    color: Tones.inkSecondary
                    text: "Work on TW-12: read the criteria,\nthen run ./test before committing."
                }
            }
        }
    }
}
