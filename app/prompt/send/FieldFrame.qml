import QtQuick
import Brindlewick

// The outline of a template control: the error colours while the field is
// marked missing, the primary colour at 1.5 while focused, else the outline.
Rectangle {
    id: root

    property bool focused: false
    property bool error: false
    property color fill: "transparent"

    radius: 8
    border.width: root.focused ? 1.5 : 1
    border.color: root.error ? Theme.error : root.focused ? Theme.primary : Theme.outline
    color: root.error ? Theme.errorContainer : root.fill
}
