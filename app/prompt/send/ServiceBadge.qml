import QtQuick
import Brindlewick

// An AI service's mark: its glyph of the services font in a circle of the
// service's colour. A logo is never mirrored, also in right-to-left text.
Rectangle {
    id: root

    property int iconCode: 0
    property color tint: Theme.primary
    property real size: 28

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: root.tint

    Text {
        objectName: "serviceGlyph"
        anchors.centerIn: parent
        LayoutMirroring.enabled: false
        text: root.iconCode > 0 ? String.fromCodePoint(root.iconCode) : ""
        color: "white"
        font.family: Icons.servicesFamily
        font.pixelSize: Math.round(root.size * 0.6)
    }
}
