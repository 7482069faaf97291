import QtQuick
import Brindlewick

// One glyph of an icon font: Material Icons unless mdi is set.
Text {
    id: root

    property int code: 0
    property bool mdi: false
    property real size: 24

    text: String.fromCodePoint(root.code)
    font.family: root.mdi ? Icons.mdiFamily : Icons.materialFamily
    font.pixelSize: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
