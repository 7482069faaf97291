import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The top bar's row in reorder mode: close (leaves without writing), the
// title and the finish button that writes the new order.
RowLayout {
    id: root

    required property HomeScreenState homeState

    spacing: 0

    ToolButton {
        objectName: "reorderCloseButton"
        Layout.leftMargin: 4
        ToolTip.visible: hovered
        ToolTip.text: Texts.common.close
        contentItem: IconLabel { code: Icons.close; color: Theme.onSurfaceVariant }
        onClicked: root.homeState.reorder.cancelReorder()
    }
    Label {
        objectName: "reorderTitle"
        // Mirrored in right-to-left text, whatever the text is.
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Layout.leftMargin: 8
        text: Texts.library.reorder
        font.pixelSize: 20
        font.weight: Font.Medium
        elide: Text.ElideRight
    }
    ToolButton {
        objectName: "reorderFinishButton"
        Layout.rightMargin: 4
        ToolTip.visible: hovered
        ToolTip.text: Texts.library.finishReorder
        contentItem: IconLabel { code: Icons.check; color: Theme.primary }
        onClicked: root.homeState.reorder.finishReorder()
    }
}
