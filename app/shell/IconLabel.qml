import QtQuick
import Brindlewick

// One glyph of an icon font: Material Icons unless mdi is set.
Text {
    id: root

    property int code: 0
    property bool mdi: false
    property real size: 24

    // No code, no text: a NUL is in no font, and laying it out asked every installed font for it, once for
    // each size of icon (a few milliseconds of the first frame).
    text: root.code > 0 ? String.fromCodePoint(root.code) : ""
    font.family: root.mdi ? Icons.mdiFamily : Icons.materialFamily
    font.pixelSize: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
