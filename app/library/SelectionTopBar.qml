import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The top bar's row in select mode: close, the number of chosen items, the
// actions the tab offers (share and move to trash, restore and delete
// permanently in the trash, delete on the categories tab) and the menu with
// select all and invert. While the chosen items are written (moving a
// hundred thousand to the trash takes seconds) a ring turns beside the count
// and the actions wait.
RowLayout {
    id: root

    required property HomeScreenState homeState
    readonly property bool onCategories: root.homeState.currentTab === HomeScreenState.CategoriesTab
    readonly property bool inTrash: !root.onCategories && root.homeState.filter.isTrashView
    readonly property bool hasSelection: root.homeState.selection.count > 0
    readonly property bool writing: root.homeState.selectionActions.writing
    readonly property bool canAct: root.hasSelection && !root.writing

    spacing: 0

    ToolButton {
        objectName: "selectionCloseButton"
        Layout.leftMargin: 4
        ToolTip.visible: hovered
        ToolTip.text: Texts.common.close
        contentItem: IconLabel { code: Icons.close; color: Theme.onSurfaceVariant }
        onClicked: root.homeState.selection.endSelection()
    }
    Label {
        objectName: "selectionCount"
        // Mirrored in right-to-left text, whatever the text is.
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Layout.leftMargin: 8
        text: root.homeState.selection.count
        font.pixelSize: 20
        font.weight: Font.Medium
    }
    Loader {
        objectName: "selectionWriting"
        active: root.writing
        visible: active
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
        sourceComponent: BusyIndicator {
            running: true
            padding: 2
        }
    }
    SelectionActionButton {
        objectName: "selectionShareButton"
        visible: !root.onCategories && !root.inTrash
        enabled: root.canAct && !root.homeState.selectionActions.sharing
        tip: Texts.common.share
        iconCode: Icons.share
        onClicked: root.homeState.selectionActions.shareSelected()
    }
    SelectionActionButton {
        objectName: "selectionTrashButton"
        visible: !root.onCategories && !root.inTrash
        enabled: root.canAct
        tip: Texts.common.deleteAction
        iconCode: Icons.mdiMoveToTrash
        mdiIcon: true
        tint: Theme.error
        onClicked: root.homeState.selectionActions.moveSelectedToTrash()
    }
    SelectionActionButton {
        objectName: "selectionRestoreButton"
        visible: root.inTrash
        enabled: root.canAct
        tip: Texts.common.restore
        iconCode: Icons.restore
        tint: Theme.primary
        onClicked: root.homeState.selectionActions.restoreSelected()
    }
    SelectionActionButton {
        objectName: "selectionDeletePermanentlyButton"
        visible: root.inTrash
        enabled: root.canAct
        tip: Texts.trash.deletePermanentlyQuestion
        iconCode: Icons.mdiDeletePermanently
        mdiIcon: true
        tint: Theme.error
        onClicked: root.homeState.selectionActions.deleteSelectedPermanently()
    }
    SelectionActionButton {
        objectName: "selectionDeleteCategoriesButton"
        visible: root.onCategories
        enabled: root.canAct
        tip: Texts.common.deleteAction
        iconCode: Icons.mdiMoveToTrash
        mdiIcon: true
        tint: Theme.error
        onClicked: root.homeState.selectionActions.deleteSelectedCategories()
    }
    ToolButton {
        objectName: "selectionMenuButton"
        ToolTip.visible: hovered
        ToolTip.text: Texts.common.menu
        contentItem: IconLabel { code: Icons.menu; color: Theme.onSurfaceVariant }
        onClicked: selectionMenu.open()

        Menu {
            id: selectionMenu
            y: parent.height
            MenuEntryRow {
                objectName: "selectionSelectAll"
                text: Texts.common.selectAll
                iconCode: Icons.mdiSelect
                mdiIcon: true
                onTriggered: root.homeState.selection.selectAll()
            }
            MenuEntryRow {
                objectName: "selectionInvert"
                text: Texts.library.invertSelection
                iconCode: Icons.check
                onTriggered: root.homeState.selection.invertSelection()
            }
        }
    }
}
