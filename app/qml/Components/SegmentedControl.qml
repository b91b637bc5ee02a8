pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Tarnwick

// A row of mutually exclusive choices with one pill that slides to the
// selected segment. It does not store the choice: a click emits `activated`
// with its item (also for the selected one) and the owner writes it back, so
// `selection` stays a plain binding to the owner's state.
Rectangle {
    id: control

    property var items: []
    // Display text of an item.
    property var title: function (item) { return String(item) }
    property var selection
    readonly property int selectedIndex: {
        for (let i = 0; i < items.length; ++i) {
            if (items[i] === selection)
                return i
        }
        return -1
    }
    readonly property motionToken motion: Motion.reduceMotion ? Motion.reduced : Motion.segment

    signal activated(var item)

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: 30
    radius: 8
    color: Tones.fillChip
    Accessible.role: Accessible.Grouping

    Item {
        id: pill

        // Reading `count` re-evaluates this once the segments exist.
        readonly property Item target: control.selectedIndex >= 0 && control.selectedIndex < segmentRepeater.count
                                       ? segmentRepeater.itemAt(control.selectedIndex) : null
        // Slide only between segments; a pill that appears just shows up.
        property bool slides: false

        objectName: "pill"
        visible: target !== null
        x: target ? segments.x + target.x : 0
        y: segments.y
        width: target ? target.width : 0
        height: 24
        onVisibleChanged: slides = visible

        Behavior on x {
            enabled: pill.slides
            NumberAnimation { duration: control.motion.duration; easing: control.motion.easing }
        }
        Behavior on width {
            enabled: pill.slides
            NumberAnimation { duration: control.motion.duration; easing: control.motion.easing }
        }

        ShadowLayers {
            anchors.fill: parent
            token: Shadow.card
            radius: 6
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: Tones.bgWindow
        }
    }

    Row {
        id: segments
        x: 3
        y: 3

        Repeater {
            id: segmentRepeater
            model: control.items

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: control.selectedIndex === index

                objectName: "segment" + index
                // `title` holds a function the owner gives (a property, so an
                // owner can hand in an arrow function): called as one.
                text: control.title.call(control, modelData)
                checkable: false
                checked: selected
                implicitWidth: contentItem.implicitWidth + 24
                implicitHeight: 24
                padding: 0
                focusPolicy: Qt.TabFocus
                FocusRing {
                    shown: segment.visualFocus
                }
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: control.activated(modelData)

                // Its width is the title's (no id may name the title: the
                // content item is made later than the segment).
                contentItem: Item {
                    implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                    StyledText {
                        objectName: "title"
                        anchors.centerIn: parent
                        textStyle: "uiMedium"
                        text: segment.text
                        color: segment.selected ? Tones.inkPrimary : Tones.inkSecondary
                    }
                }
            }
        }
    }
}
