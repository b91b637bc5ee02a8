import QtQuick
import QtQuick.Layouts
import Tarnwick

// One numbered step of the first-run guide: a round marker (a tick once
// done) beside the step's title and its content.
RowLayout {
    id: step

    property int number: 1
    property bool done: false
    property string title
    property string accessibleName
    default property alias content: body.data

    spacing: 12

    Accessible.role: Accessible.Grouping
    Accessible.name: step.accessibleName

    Rectangle {
        objectName: "stepMarker"
        Layout.alignment: Qt.AlignTop
        implicitWidth: 22
        implicitHeight: 22
        radius: 11
        color: "transparent"
        border.width: 1
        border.color: step.done ? Tones.statusOK : Tones.lineStrong
        Accessible.ignored: true

        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: step.done ? "\u2713" : step.number
            font.family: Type.small.family
            font.pixelSize: step.done ? 11 : Type.small.pixelSize
            font.weight: step.done ? Font.Bold : Font.DemiBold
            color: step.done ? Tones.statusOK : Tones.inkSecondary
        }
    }

    ColumnLayout {
        id: body
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 2

        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: step.title
            wrapMode: Text.Wrap
            font: Type.section
            color: Tones.inkPrimary
        }
    }
}
