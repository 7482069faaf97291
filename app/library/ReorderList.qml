import QtQuick
import QtQuick.Controls
import Brindlewick

// Reorder mode's list: the category groups, dragged by their handles.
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

    // The group being dragged by the pointer and where it would land (-1: none).
    property int dragFrom: -1
    property int dragTo: -1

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
    model: root.homeState.reorder.groups
    header: Item {
        width: root.width
        height: root.topSpace
    }
    footer: Item {
        width: root.width
        height: 16
    }
    delegate: CategoryGroup {
        homeState: root.homeState
    }
    ScrollBar.vertical: ScrollBar {}
    // Every reorder session starts at the top.
    onVisibleChanged: if (root.visible) root.positionViewAtBeginning()
    moveDisplaced: Transition {
        NumberAnimation { properties: "y"; duration: 200 }
    }
}
