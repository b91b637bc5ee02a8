pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// A pop-up picker over [{value, label}] options, bound by value. Its own
// label is only for accessibility: the column above shows the word.
ComboBox {
    id: picker

    required property var options
    property var value
    property string accessibleLabel

    model: picker.options
    textRole: "label"
    valueRole: "value"
    currentIndex: {
        for (let i = 0; i < picker.options.length; ++i) {
            if (picker.options[i].value === picker.value)
                return i;
        }
        return -1;
    }
    onActivated: index => picker.value = picker.options[index].value
    font: Type.ui
    implicitHeight: 28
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
    Accessible.name: picker.accessibleLabel

    // The shown choice and the listed ones in the design's ink on its own
    // surfaces: the Basic style draws the current and hovered entries in a
    // highlight colour of the system palette, which the fills here hide.
    // The control's own padding already leaves the indicator its room.
    contentItem: StyledText {
        leftPadding: 4
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: picker.displayText
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : picker.width
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 10
        highlighted: picker.highlightedIndex === index
        contentItem: StyledText {
            text: entry.modelData.label
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 5
            color: entry.highlighted || entry.down ? Tones.fillChip : "transparent"
        }
    }

    background: Rectangle {
        radius: 6
        color: Tones.bgWindow
        border.width: 1
        border.color: Tones.lineStrong
    }

    FocusRing {
        shown: picker.visualFocus
    }
}
