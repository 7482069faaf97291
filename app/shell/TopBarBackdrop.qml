import QtQuick
import Brindlewick

// Behind a top bar: the screen's gradient over the base colour, so that the
// bar continues the background; the painting slightly more transparent in
// the dark theme. An opaque base lies under the painting: what scrolls
// beneath the bar never shows through its labels.
Item {
    id: root

    property color baseColor: Theme.background
    property real screenHeight: 800
    // Where the bar lies on the screen, so that the painting continues the screen's gradient there.
    property real verticalOffset: 0

    clip: true

    Rectangle {
        anchors.fill: parent
        color: root.baseColor
    }
    Item {
        anchors.fill: parent
        opacity: Theme.dark ? 0.93 : 0.95

        Rectangle {
            anchors.fill: parent
            color: root.baseColor
        }
        ScreenBackground {
            y: -root.verticalOffset
            width: root.width
            height: root.screenHeight
        }
    }
}
