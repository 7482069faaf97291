import QtQuick
import Brindlewick

// The screens' gradient background: accent, a second colour and a third one
// from top to bottom, turned by 15 degrees (the other way for right-to-left).
Item {
    id: root

    property color secondColor: Theme.backgroundGradient()[1]
    readonly property var colors: Theme.backgroundGradient()

    clip: true

    Rectangle {
        anchors.centerIn: parent
        // Large enough that the turned gradient still covers the corners.
        width: Math.hypot(root.width, root.height)
        height: width
        rotation: Texts.rightToLeft ? 15 : -15
        color: Theme.background
        gradient: Gradient {
            GradientStop { position: 0.0; color: root.colors[0] }
            GradientStop { position: 0.48; color: root.secondColor }
            GradientStop { position: 1.0; color: root.colors[2] }
        }
    }
}
