import QtQuick
import QtQuick.Controls
import Brindlewick

// A hot key drawn as key caps, modifiers first; always left to right.
Row {
    id: root

    property var caps: []

    spacing: 4
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.caps
        Rectangle {
            required property string modelData
            implicitWidth: Math.max(28, capText.implicitWidth + 14)
            implicitHeight: 28
            radius: 6
            color: Theme.surfaceContainerHigh
            border.width: 1
            border.color: Theme.outline
            Label {
                id: capText
                anchors.centerIn: parent
                text: parent.modelData
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
    }
}
