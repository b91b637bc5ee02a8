import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Tarnwick

// The 15-pt box of a criteria row. It draws `checked` and reports clicks;
// the row owns the value and flips it (a click never writes `checked` here,
// so the row's binding stays).
AbstractButton {
    id: box

    property color tint: Tones.inkPrimary

    implicitWidth: 15
    implicitHeight: 15
    padding: 0
    focusPolicy: Qt.NoFocus

    Accessible.role: Accessible.Button
    Accessible.name: ""
    Accessible.selected: box.checked

    background: Rectangle {
        radius: 5
        color: box.checked ? box.tint : "transparent"
        border.width: 1
        border.color: box.checked ? box.tint : Tones.inkTertiary
    }

    contentItem: Shape {
        visible: box.checked
        ShapePath {
            strokeColor: "white"
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 4.2
            startY: 7.8
            PathLine { x: 6.6; y: 10.2 }
            PathLine { x: 10.8; y: 5.2 }
        }
    }
}
