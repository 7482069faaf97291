import QtQuick
import QtQuick.Controls
import Brindlewick

// A language's short label on a 32 × 32 badge in the accent colour.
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
        color: Theme.onPrimary
        font.weight: Font.Bold
        font.pixelSize: root.label.length <= 1 ? 17.92 : 12.8
        lineHeight: 1.0
        maximumLineCount: 2
        horizontalAlignment: Text.AlignHCenter
        LayoutMirroring.enabled: false
    }
}
