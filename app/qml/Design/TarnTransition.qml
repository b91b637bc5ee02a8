import QtQuick
import Tarnwick

// How a card enters (and, with `leaving`, leaves) a list: from transparent,
// 95 % size and 6 px higher to its place. The timing is the caller's: the
// board passes Motion.tarn, Motion.land or Motion.reduced.
Transition {
    id: transition

    property bool leaving: false
    property motionToken motion: Motion.land

    ParallelAnimation {
        NumberAnimation {
            property: "opacity"
            from: transition.leaving ? 1 : 0
            to: transition.leaving ? 0 : 1
            duration: transition.motion.duration
            easing: transition.motion.easing
        }
        NumberAnimation {
            property: "scale"
            from: transition.leaving ? 1 : 0.95
            to: transition.leaving ? 0.95 : 1
            duration: transition.motion.duration
            easing: transition.motion.easing
        }
        NumberAnimation {
            property: "y"
            from: transition.leaving ? transition.ViewTransition.item.y : transition.ViewTransition.destination.y - 6
            to: transition.leaving ? transition.ViewTransition.item.y - 6 : transition.ViewTransition.destination.y
            duration: transition.motion.duration
            easing: transition.motion.easing
        }
    }
}
