import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One category in the categories tab: its icon, its name with the number of
// its live prompts raised after it, and the edit and delete buttons. A press
// opens the category's prompts and a long press selects; in select mode a
// check takes the buttons' place and a press toggles the selection.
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
    required property bool selected
    readonly property bool selectMode: root.homeState.mode === HomeScreenState.SelectMode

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
        color: root.selected ? Theme.primaryContainer : Theme.surfaceContainerLow
        border.width: 1
        border.color: Theme.withAlpha(Theme.primary, Theme.dark ? 0.3 : 0.4)

        TapHandler {
            objectName: "categoryTileTap"
            onTapped: {
                if (root.selectMode)
                    root.homeState.selection.toggle(root.categoryId)
                else if (root.homeState.mode === HomeScreenState.ViewMode)
                    root.homeState.filter.openCategory(root.categoryId)
            }
            onLongPressed: root.homeState.selection.longPress(root.categoryId)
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
                countVisible: root.homeState.promptsLoaded
                fontSize: 15
                fontWeight: Font.Medium
                maximumLineCount: 2
            }
            ToolButton {
                objectName: "categoryTileCheck"
                Layout.rightMargin: 4
                visible: root.selectMode
                contentItem: IconLabel {
                    code: root.selected ? Icons.ticked : Icons.unticked
                    color: root.selected ? Theme.primary : Theme.onSurfaceVariant
                }
                onClicked: root.homeState.selection.toggle(root.categoryId)
            }
            ToolButton {
                objectName: "categoryTileEdit"
                visible: !root.selectMode
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.edit
                contentItem: IconLabel { code: Icons.edit; color: Theme.onSurfaceVariant }
                onClicked: root.homeState.actions.openCategoryEditor(root.categoryId)
            }
            ToolButton {
                objectName: "categoryTileDelete"
                visible: !root.selectMode
                Layout.rightMargin: 4
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.deleteAction
                contentItem: IconLabel { code: Icons.mdiMoveToTrash; mdi: true; color: Theme.error }
                onClicked: root.homeState.actions.confirmDeleteCategory(root.categoryId)
            }
        }
    }
}
