import QtQuick
import QtQuick.Controls
import Brindlewick

// A large button of the panels: filled or plain, its label centred with 16
// of space around it.
Button {
    id: root

    property bool filled: false

    padding: 16
    highlighted: root.filled
    flat: !root.filled
}
