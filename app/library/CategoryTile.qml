import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One category in the categories tab: its icon, its name with the number of
// its live prompts raised after it, and the edit and delete buttons. A press
// opens the category's prompts.
Item {
    id: root

    required property HomeScreenState homeState
    required property string categoryId
    required property string name
    required property int color
    required property int icon
    required property int activeCount
    required property int trashCount
    required property int index

    readonly property bool isPending: root.categoryId === root.homeState.bars.pendingCategoryId

    objectName: "categoryTile_" + root.categoryId
    width: ListView.view ? ListView.view.width : 400
    height: (card.height + 8) * appear.progress
    clip: appear.progress < 1

    onIsPendingChanged: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    onYChanged: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    Component.onCompleted: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    Component.onDestruction: if (root.isPending) root.homeState.bars.scroller.pendingItemY = -1

    ListItemAppearance {
        id: appear
        target: root
    }
    ListView.onAdd: appear.grow()
    ListView.onRemove: appear.shrink()

    Rectangle {
        id: card
        x: 8
        width: root.width - 16
        height: row.implicitHeight + 8
        radius: 16
        color: Theme.surfaceContainerLow
        border.width: 1
        border.color: Theme.withAlpha(Theme.primary, Theme.dark ? 0.3 : 0.4)

        TapHandler {
            objectName: "categoryTileTap"
            onTapped: root.homeState.filter.openCategory(root.categoryId)
        }
        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            spacing: 12

            CategoryIcon {
                iconCode: root.icon
                rgb: root.color
            }
            RaisedCountLabel {
                objectName: "categoryTileName"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: root.name
                count: root.activeCount
                fontSize: 15
                fontWeight: Font.Medium
                maximumLineCount: 2
            }
            ToolButton {
                objectName: "categoryTileEdit"
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.edit
                contentItem: IconLabel { code: Icons.edit; color: Theme.onSurfaceVariant }
                onClicked: root.homeState.actions.openCategoryEditor(root.categoryId)
            }
            ToolButton {
                objectName: "categoryTileDelete"
                Layout.rightMargin: 4
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.deleteAction
                contentItem: IconLabel { code: Icons.mdiMoveToTrash; mdi: true; color: Theme.error }
                onClicked: root.homeState.actions.confirmDeleteCategory(root.categoryId)
            }
        }
    }
}
