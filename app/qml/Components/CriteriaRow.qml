import QtQuick
import Tarnwick

// One acceptance criterion: a checkbox the person can click, the text, and
// the avatar of the agent that ticked it. `criterion` is the value of
// ComponentVariants::criterion. The row keeps the box's state itself:
// `toggle` reports every change after the row was made (a click, or a tick
// that arrives from the model while the box shows the other value).
Item {
    id: root

    required property detailCriterion criterion
    property color tint: Tones.inkPrimary
    // The value the box shows; starts as the criterion's `done`.
    property bool isOn: false

    signal toggle(bool isOn)

    // Shows the stored value again without reporting it: for when a change
    // the person made could not be stored.
    function showStored() {
        root.silent = true;
        root.isOn = root.criterion.done;
        root.silent = false;
    }

    property bool ready: false
    property bool silent: false
    property bool previousDone: false

    Component.onCompleted: {
        root.isOn = root.criterion.done;
        root.previousDone = root.criterion.done;
        root.ready = true;
    }
    onIsOnChanged: {
        if (root.ready && !root.silent)
            root.toggle(root.isOn);
    }
    onCriterionChanged: {
        if (!root.ready)
            return;
        const done = root.criterion.done;
        if (done === root.previousDone)
            return;
        root.previousDone = done;
        if (root.isOn !== done)
            root.isOn = done;
    }

    implicitWidth: 320
    implicitHeight: Math.max(box.height, text.implicitHeight, avatar.visible ? avatar.height : 0) + 8

    // Glyphs sit at the top of each fixed-height line: the box and the
    // avatar centre on the first line's natural height.
    FontMetrics {
        id: bodyMetrics
        font: Type.body
    }

    Checkbox {
        id: box
        objectName: "criterionBox"
        y: 4 + (bodyMetrics.height - height) / 2
        checked: root.isOn
        tint: root.tint
        onClicked: root.isOn = !root.isOn
    }

    Text {
        id: text
        objectName: "criterionText"
        x: box.width + 10
        y: 4
        width: (avatar.visible ? avatar.x - 10 : root.width) - x
        text: root.criterion.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Type.body
        lineHeightMode: Text.FixedHeight
        lineHeight: Type.lineHeight("body")
        color: Tones.inkPrimary
    }

    ActorAvatar {
        id: avatar
        objectName: "criterionAvatar"
        visible: root.criterion.checkedByAgent !== null && root.criterion.checkedByAgent !== undefined
        anchors.right: parent.right
        y: 4 + (bodyMetrics.height - height) / 2
        actor: root.criterion.checkedByAgent ?? ({ id: "", displayName: "", initials: "", hueHex: "" })
        size: 18
    }
}
