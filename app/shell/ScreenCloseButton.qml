import QtQuick
import QtQuick.Controls
import Brindlewick

// The close button of full screens.
ToolButton {
    id: root

    objectName: "screenCloseButton"
    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    contentItem: IconLabel {
        code: Icons.close
        color: Theme.onSurface
    }
    ToolTip.visible: hovered
    ToolTip.text: Texts.common.close
}
