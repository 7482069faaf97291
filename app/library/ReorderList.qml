import QtQuick
import QtQuick.Controls
import Brindlewick

// Reorder mode's list: one flat list of the category groups' rows and their
// prompts' rows, so that only the rows on screen are made; groups and
// prompts are dragged by their handles.
ListView {
    id: root

    required property HomeScreenState homeState
    property real topSpace: 64

    // Scrolls just enough to show the item (a card or group moved by the keyboard) below the top bar.
    function ensureVisible(item) {
        const top = item.mapToItem(root.contentItem, 0, 0).y
        const bottom = top + item.height
        const maxY = root.originY + Math.max(0, root.contentHeight - root.height)
        if (top < root.contentY + root.topSpace)
            root.contentY = Math.max(root.originY, top - root.topSpace)
        else if (bottom > root.contentY + root.height)
            root.contentY = Math.min(maxY, bottom - root.height + 8)
    }

    // The group being dragged by the pointer and where it would land, as places of groups (-1: none).
    property int dragFrom: -1
    property int dragTo: -1
    // The group whose rows follow the pointer (-1: none), and how far.
    property int draggedGroup: -1
    property real groupDragOffset: 0
    // The prompt being dragged by the pointer and where it would land, as places in its group (-1: none).
    property string promptDragGroup: ""
    property int promptDragFrom: -1
    property int promptDragTo: -1

    objectName: "reorderList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // The handles take the keyboard; a current item would take the focus from
    // them whenever a move shifts it.
    currentIndex: -1
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    // A drag in progress moves the item, not the list.
    interactive: !root.homeState.reorder.dragging
    model: root.homeState.reorder.rows
    header: Item {
        width: root.width
        height: root.topSpace
    }
    footer: Item {
        width: root.width
        height: 16
    }
    delegate: ReorderRow {
        homeState: root.homeState
    }
    ScrollBar.vertical: ScrollBar {}
    // Every reorder session starts at the top.
    onVisibleChanged: if (root.visible) root.positionViewAtBeginning()
    moveDisplaced: Transition {
        NumberAnimation { properties: "y"; duration: 200 }
    }
}
