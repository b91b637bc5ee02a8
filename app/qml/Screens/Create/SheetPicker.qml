import Tarnwick
import QtQuick
import QtQuick.Controls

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
    palette.button: Palette.bgWindow
    palette.buttonText: Palette.inkPrimary
    palette.window: Palette.bgWindow
    palette.windowText: Palette.inkPrimary
    palette.text: Palette.inkPrimary
    palette.base: Palette.bgWindow
    palette.mid: Palette.lineStrong
    palette.dark: Palette.lineStrong
    palette.light: Palette.fillChip
    palette.midlight: Palette.fillChip
    Accessible.name: picker.accessibleLabel

    background: Rectangle {
        radius: 6
        color: Palette.bgWindow
        border.width: 1
        border.color: Palette.lineStrong
    }
}
