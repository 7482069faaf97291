import QtQuick
import Brindlewick

// One dot per page: a wide accent pill for the page on show, small dimmed
// dots for the others; changes animate.
Row {
    id: root

    property int count: 0
    property int current: 0

    Repeater {
        model: root.count
        delegate: Item {
            required property int index
            readonly property bool active: index === root.current
            width: dot.width + 8
            height: 8
            Rectangle {
                id: dot
                objectName: "welcomeDot" + parent.index
                x: 4
                width: parent.active ? 24 : 8
                height: 8
                radius: 4
                color: parent.active ? Theme.primary : Theme.withAlpha(Theme.onSurfaceVariant, 0.28)
                Behavior on width { NumberAnimation { duration: 250 } }
                Behavior on color { ColorAnimation { duration: 250 } }
            }
        }
    }
}
