import QtQuick
import Tarnwick

// The files a task touched, one path chip each, wrapping onto new lines.
FlowLayout {
    id: chips

    required property var paths

    spacing: 6
    lineSpacing: 8

    Repeater {
        model: chips.paths
        delegate: PathChip {
            required property string modelData
            path: modelData
        }
    }
}
