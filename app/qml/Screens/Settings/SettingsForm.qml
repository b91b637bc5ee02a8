import QtQuick
import Tarnwick

// A settings pane in the grouped form style: 500 wide, groups stacked with
// room between them, as tall as its content.
Item {
    id: form

    default property alias groups: column.data
    property real formWidth: 500

    implicitWidth: formWidth
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column
        x: 20
        y: 20
        width: form.formWidth - 40
        spacing: 18
    }
}
