import QtQuick
import Brindlewick

// A category's icon in its colour, with a thin halo (light in the dark
// theme, dark in the light one) so that any colour stands out.
Item {
    id: root

    property int code: Icons.defaultCategory
    // 24-bit RGB; negative: no category, drawn in the muted text colour.
    property real rgb: -1
    property real size: 24
    readonly property color tint: root.rgb >= 0 ? Theme.colorFromRgb(root.rgb) : Theme.onSurfaceVariant
    readonly property color haloColor: Theme.dark ? Theme.withAlpha("white", 0.55) : Theme.withAlpha("black", 0.45)

    implicitWidth: root.size + 2
    implicitHeight: root.size + 2

    Repeater {
        model: [[-1, 0], [1, 0], [0, -1], [0, 1]]
        IconLabel {
            required property var modelData
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: modelData[0]
            anchors.verticalCenterOffset: modelData[1]
            code: Icons.categoryIconFromCode(root.code)
            mdi: true
            size: root.size
            color: root.haloColor
        }
    }
    IconLabel {
        anchors.centerIn: parent
        code: Icons.categoryIconFromCode(root.code)
        mdi: true
        size: root.size
        color: root.tint
    }
}
