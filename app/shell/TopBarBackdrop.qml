import QtQuick
import Brindlewick

// Behind a top bar: the screen's gradient over the base colour, so that the
// bar continues the background; slightly more transparent in the dark theme.
Item {
    id: root

    property color baseColor: Theme.background
    property real screenHeight: 800

    clip: true
    opacity: Theme.dark ? 0.93 : 0.95

    Rectangle {
        anchors.fill: parent
        color: root.baseColor
    }
    ScreenBackground {
        width: root.width
        height: root.screenHeight
    }
}
