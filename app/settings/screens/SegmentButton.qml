import QtQuick
import QtQuick.Controls
import Brindlewick

// One icon of a row of adjacent toggles, filled while selected.
ToolButton {
    id: root

    property int iconCode: 0
    property bool mdiIcon: false
    property bool selected: false
    property string tip

    implicitWidth: 40
    implicitHeight: 36
    ToolTip.visible: hovered && root.tip.length > 0
    ToolTip.text: root.tip
    Accessible.name: root.tip
    background: Rectangle {
        radius: 18
        color: root.selected ? Theme.secondaryContainer : "transparent"
        border.width: 1
        border.color: Theme.outlineVariant
    }
    contentItem: IconLabel {
        code: root.iconCode
        mdi: root.mdiIcon
        size: 20
        color: root.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
    }
}
