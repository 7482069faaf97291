import QtQuick
import Brindlewick

// An AI service's mark: its initial in a circle of the service's colour.
Rectangle {
    id: root

    property string initial
    property color tint: Theme.primary
    property real size: 28

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: root.tint

    Text {
        anchors.centerIn: parent
        text: root.initial
        color: "white"
        font.pixelSize: root.size * 0.5
        font.weight: Font.Bold
    }
}
