import QtQuick
import Brindlewick

// The line that shows where a dragged item lands: above the item (atTop) or below it.
Rectangle {
    id: root

    property bool atTop: true

    height: 3
    radius: 1.5
    color: Theme.primary
}
