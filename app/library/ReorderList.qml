import QtQuick
import QtQuick.Controls
import Brindlewick

// Reorder mode's list: the category groups, dragged by their handles.
ListView {
    id: root

    required property HomeScreenState homeState
    property real topSpace: 64

    objectName: "reorderList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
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
    moveDisplaced: Transition {
        NumberAnimation { properties: "y"; duration: 200 }
    }
}
