import QtQuick
import QtQuick.Controls
import Brindlewick

// An icon button of the selection bar; dimmed while disabled.
ToolButton {
    id: root

    property string tip
    property int iconCode: 0
    property bool mdiIcon: false
    property color tint: Theme.onSurfaceVariant

    ToolTip.visible: hovered
    ToolTip.text: root.tip
    contentItem: IconLabel {
        code: root.iconCode
        mdi: root.mdiIcon
        color: root.tint
        opacity: root.enabled ? 1 : 0.4
    }
}
