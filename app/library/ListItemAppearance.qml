import QtQuick

// How a home list item comes and goes (its delegate calls grow() on
// ListView.onAdd and shrink() on ListView.onRemove): an inserted item grows from zero
// height and fades in, a removed one shrinks and fades out, in 300 ms.
QtObject {
    id: root

    required property Item target
    property real progress: 1
    readonly property int duration: 300

    function grow() { root.growIn.restart() }
    function shrink() { root.shrinkOut.restart() }
    // Shown in full at once (an item the list takes again from its pool).
    function reset() {
        root.growIn.stop()
        root.shrinkOut.stop()
        root.progress = 1
        root.target.opacity = 1
    }

    property SequentialAnimation growIn: SequentialAnimation {
        PropertyAction { target: root; property: "progress"; value: 0 }
        PropertyAction { target: root.target; property: "opacity"; value: 0 }
        ParallelAnimation {
            NumberAnimation {
                target: root; property: "progress"; to: 1; duration: root.duration
                easing.type: Easing.Bezier; easing.bezierCurve: [0.455, 0.03, 0.515, 0.955, 1, 1]
            }
            SequentialAnimation {
                PauseAnimation { duration: root.duration / 4 }
                NumberAnimation {
                    target: root.target; property: "opacity"; to: 1; duration: root.duration * 3 / 4
                    easing.type: Easing.Bezier; easing.bezierCurve: [0.455, 0.03, 0.515, 0.955, 1, 1]
                }
            }
        }
    }
    property SequentialAnimation shrinkOut: SequentialAnimation {
        PropertyAction { target: root.target; property: "ListView.delayRemove"; value: true }
        ParallelAnimation {
            NumberAnimation {
                target: root; property: "progress"; to: 0; duration: root.duration
                easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
            NumberAnimation {
                target: root.target; property: "opacity"; to: 0; duration: root.duration * 3 / 4
                easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
        PropertyAction { target: root.target; property: "ListView.delayRemove"; value: false }
    }
}
