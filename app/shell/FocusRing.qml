import QtQuick
import Brindlewick

// The keyboard focus mark of a control: a ring in the primary colour inside
// its parent, distinct from the hover's shade. Show it on visualFocus.
Rectangle {
    anchors.fill: parent
    anchors.margins: 3
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
}
