import QtQuick
import QtQuick.Controls
import Brindlewick

// A menu entry: the icon in a 24 box, 12 of space, the label; both in the
// given colour when one is set.
MenuItem {
    id: root

    property int iconCode: 0
    property bool mdiIcon: false
    property color tint: Theme.onSurface

    implicitHeight: 48
    contentItem: Row {
        spacing: 12
        leftPadding: 4
        IconLabel {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            code: root.iconCode
            mdi: root.mdiIcon
            size: 22
            color: root.tint
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.tint
        }
    }
}
