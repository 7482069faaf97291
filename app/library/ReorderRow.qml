import QtQuick
import Brindlewick

// One row of reorder mode's flat list: a category group's own row (its tile,
// CategoryGroup) or one of the group's prompts (ReorderPromptCard) under its
// tree lines. A group drags as a whole: the rows of its prompts follow the
// pointer with its own. A focus scope, so that a handle keeps the keyboard
// when the list hands the focus to the row.
FocusScope {
    id: root

    required property HomeScreenState homeState
    required property string categoryId
    required property string promptId
    required property bool isGroup
    required property string name
    required property string displayTitle
    required property int color
    required property int icon
    required property int groupIndex
    required property int promptIndex
    required property int promptCount
    required property bool expanded
    required property bool lastInGroup
    required property int index
    // How far a group's own row follows the pointer (its handle moves it).
    property real dragOffset: 0
    // Whether the row's handle is lifted (set by the row's content).
    property bool lifted: false
    readonly property var view: root.ListView.view
    readonly property bool followsGroup: !root.isGroup && root.view !== null && root.view.draggedGroup === root.groupIndex
    readonly property real shift: root.isGroup ? root.dragOffset : (root.followsGroup ? root.view.groupDragOffset : 0)
    readonly property real step: 56

    objectName: root.isGroup ? "categoryGroup_" + root.categoryId : "reorderRow_" + root.promptId
    width: root.view ? root.view.width : 400
    // A group's tile and the gap below it; each prompt a card, the group's last row its bottom gap.
    height: root.isGroup ? 64 + (root.expanded && root.promptCount === 0 ? 8 : 0)
                         : root.step + (root.lastInGroup ? 8 : 0)
    z: root.lifted || root.shift !== 0 ? 2 : 0

    onDragOffsetChanged: {
        if (!root.isGroup || !root.view)
            return
        root.view.groupDragOffset = root.dragOffset
        root.view.draggedGroup = root.dragOffset !== 0 ? root.groupIndex : -1
    }

    // Where a dragged group lands: above the group it passes upwards, below the one it passes downwards.
    DropIndicator {
        x: 16
        width: root.width - 32
        y: root.view && root.view.dragFrom > root.groupIndex ? -5.5 : root.height - 5.5
        visible: root.view !== null && root.view.dragTo === root.groupIndex && root.view.dragFrom !== root.groupIndex
                 && root.view.dragFrom >= 0 && (root.view.dragFrom > root.groupIndex ? root.isGroup : root.lastInGroup)
    }
    Item {
        width: parent.width
        height: parent.height
        y: root.shift
        // See-through while it follows the pointer, so that the landing line shows.
        opacity: root.shift !== 0 ? 0.85 : 1

        // Tree lines: one vertical line from under the group's icon and a short stroke to each card.
        Rectangle {
            visible: root.isGroup ? root.expanded && root.promptCount > 0 : true
            x: LayoutMirroring.enabled ? root.width - 30.5 - width : 30.5
            y: root.isGroup ? 56 : 0
            width: 3
            height: root.isGroup ? 8 : (root.lastInGroup ? 25.5 : root.step)
            color: Theme.colorFromRgb(root.color)
        }
        Rectangle {
            visible: !root.isGroup
            x: LayoutMirroring.enabled ? root.width - 33.5 - width : 33.5
            y: 22.5
            width: 6.5
            height: 3
            color: Theme.colorFromRgb(root.color)
        }
        Loader {
            width: parent.width
            focus: true
            sourceComponent: root.isGroup ? groupTile : promptCard
        }
    }

    Component {
        id: groupTile
        // The Loader sizes what it loads to its own width: the tile keeps
        // its inset from both edges inside this scope.
        FocusScope {
            width: root.width
            height: tile.height
            CategoryGroup {
                id: tile
                focus: true
                homeState: root.homeState
                row: root
                view: root.view
                categoryId: root.categoryId
                name: root.name
                rgb: root.color
                icon: root.icon
                groupIndex: root.groupIndex
                promptCount: root.promptCount
                expanded: root.expanded
            }
        }
    }
    Component {
        id: promptCard
        ReorderPromptCard {
            id: card
            width: root.width
            homeState: root.homeState
            categoryId: root.categoryId
            promptId: root.promptId
            displayTitle: root.displayTitle
            index: root.promptIndex
            count: root.promptCount
            dropLineAbove: root.view !== null && root.view.promptDragGroup === root.categoryId
                           && root.view.promptDragTo === root.promptIndex && root.view.promptDragFrom > root.promptIndex
            dropLineBelow: root.view !== null && root.view.promptDragGroup === root.categoryId
                           && root.view.promptDragTo === root.promptIndex && root.view.promptDragFrom >= 0
                           && root.view.promptDragFrom < root.promptIndex
            onDestinationChanged: (destination) => {
                if (!root.view)
                    return
                root.view.promptDragGroup = destination < 0 ? "" : root.categoryId
                root.view.promptDragFrom = destination < 0 ? -1 : root.promptIndex
                root.view.promptDragTo = destination
            }
            onMoveRequested: (from, to) => root.homeState.reorder.movePrompt(root.categoryId, from, to)
            onRevealRequested: if (root.view) root.view.ensureVisible(card)
            Binding { target: root; property: "lifted"; value: card.handle.lifted || card.dragOffset !== 0 }
        }
    }
}
