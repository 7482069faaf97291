import QtQuick
import Brindlewick

// A language's short label on a rounded accent square.
Rectangle {
    id: root

    property string label

    implicitWidth: 32
    implicitHeight: 32
    radius: 10
    color: Theme.primary

    Text {
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: root.label.length <= 1 ? 17.92 : 12.8
        font.weight: Font.Bold
        lineHeight: 1.0
        color: Theme.onPrimary
        // The label reads left to right whatever the interface direction.
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignHCenter
    }
}
