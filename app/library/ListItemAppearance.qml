import QtQuick

// How a home list item comes and goes (its delegate calls grow() on
// ListView.onAdd and shrink() on ListView.onRemove): an inserted item grows from zero
// height and fades in, a removed one shrinks and fades out, in 300 ms.
QtObject {
    id: root

    required property Item target
    property real progress: 1
    readonly property int duration: 300

    // The animations are made on the first coming or going: most items of a list only ever show.
    property SequentialAnimation growIn: null
    property SequentialAnimation shrinkOut: null
    function grow() {
        if (!root.growIn)
            root.growIn = growComponent.createObject(root)
        root.growIn.restart()
    }
    function shrink() {
        if (!root.shrinkOut)
            root.shrinkOut = shrinkComponent.createObject(root)
        root.shrinkOut.restart()
    }
    // Shown in full at once (an item the list takes again from its pool).
    function reset() {
        if (root.growIn)
            root.growIn.stop()
        if (root.shrinkOut)
            root.shrinkOut.stop()
        root.progress = 1
        root.target.opacity = 1
    }

    property Component growComponent: Component { SequentialAnimation {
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
    } }
    property Component shrinkComponent: Component { SequentialAnimation {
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
    } }
}
