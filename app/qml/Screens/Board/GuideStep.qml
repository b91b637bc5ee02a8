import QtQuick
import Tarnwick

// One numbered step of the first-run guide: a round marker (a tick once
// done) beside the step's title and its content. Positioners rather than
// layouts: a layout keeps a wrapped text's height from the width it had
// when first measured, so a step moved from three across to one above the
// other (or given a three-line agent name) would leave a gap or run into
// the next step. Content items set their own width from the body's.
Item {
    id: step

    property int number: 1
    property bool done: false
    property string title
    property string accessibleName
    // The width the step's content has, for its texts to wrap at.
    readonly property real bodyWidth: body.width
    default property alias content: body.data

    implicitWidth: 200
    implicitHeight: Math.max(marker.height, body.y + body.height)

    Accessible.role: Accessible.Grouping
    Accessible.name: step.accessibleName

    Rectangle {
        id: marker
        objectName: "stepMarker"
        width: 22
        height: 22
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

    Text {
        id: heading
        objectName: "stepTitle"
        x: marker.width + 12
        width: Math.max(step.width - x, 0)
        height: Math.max(implicitHeight, 22)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: step.title
        wrapMode: Text.Wrap
        font: Type.section
        color: Tones.inkPrimary
    }

    Column {
        id: body
        x: heading.x
        y: heading.height + 2
        width: heading.width
        spacing: 2
    }
}
