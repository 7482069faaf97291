import QtQuick
import QtQuick.Controls
import Brindlewick

// One of the home screen's lists (prompt cards or category tiles). The list
// that is on show reports its scroll position to the screen's scroller and
// follows its jump and animate requests.
ListView {
    id: root

    required property HomeScreenState homeState
    property bool active: false
    property real topSpace: 64
    property real bottomSpace: 0
    property real lastContentY: 0
    // Drawn below the top space as the list's first element (the trash's header).
    property Component extraHeader: null

    readonly property QtObject scroller: root.homeState.bars.scroller

    clip: true
    // A pull at the start shows as overshoot only: the content stays put.
    boundsBehavior: refresher.pullEnabled ? Flickable.DragOverBounds : Flickable.StopAtBounds
    boundsMovement: Flickable.StopAtBounds
    // A header of its own for each: a list takes in the size of a new header,
    // not a later change of the one it holds.
    header: root.extraHeader ? topSpaceWithExtra : topSpaceOnly
    Component {
        id: topSpaceOnly
        Item {
            width: root.width
            height: root.topSpace
        }
    }
    Component {
        id: topSpaceWithExtra
        Column {
            width: root.width
            onHeightChanged: Qt.callLater(root.keepStart)
            Item {
                width: parent.width
                height: root.topSpace
            }
            Loader {
                width: parent.width
                sourceComponent: root.extraHeader
            }
        }
    }
    onHeaderItemChanged: Qt.callLater(root.keepStart)
    footer: Column {
        width: root.width
        HomeEmptyState {
            width: parent.width
            homeState: root.homeState
        }
        Item {
            width: parent.width
            height: root.bottomSpace
        }
    }
    // The handle runs between the bars that lie over the list, so that it
    // shows at both ends of a long list.
    ScrollBar.vertical: ScrollBar {
        topPadding: root.topSpace + 2
        bottomPadding: root.bottomSpace + 2
    }

    AccountStatusModel {
        id: account
    }
    // Pull to refresh runs the manual sync, in view mode with search closed
    // and no file dragged over.
    PullRefreshIndicator {
        id: refresher
        parent: root
        list: root
        pullEnabled: root.active && root.homeState.mode === HomeScreenState.ViewMode
                     && !root.homeState.filter.isSearchOpen && !root.homeState.isFileDragOver
        refreshing: account.spinning
        onTriggered: account.refresh()
    }

    // Whether the list stands at its start. The header (the top space and the
    // trash's note) grows and shrinks with the view, and a list moves neither
    // its content nor its start with it by itself: that would leave the start
    // scrolled under the top bar, or an empty band above the first item.
    property bool atStart: true

    function keepStart() {
        if (root.dragging || !(root.atStart || root.contentY < root.originY))
            return
        scrolling.stop()
        root.forceLayout()
        root.positionViewAtBeginning()
        root.atStart = true
    }
    onOriginYChanged: root.keepStart()
    onHeightChanged: root.keepStart()

    onContentYChanged: {
        root.atStart = root.contentY <= root.originY + 0.5
        if (!root.active)
            return
        const direction = root.moving ? Math.sign(root.contentY - root.lastContentY) : 0
        root.lastContentY = root.contentY
        root.homeState.bars.onListScrolled(root.contentY, direction)
    }

    Binding {
        target: root.scroller
        property: "offset"
        value: root.contentY
        when: root.active
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.scroller
        property: "startExtent"
        value: root.originY
        when: root.active
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.scroller
        property: "endExtent"
        value: root.originY + Math.max(0, root.contentHeight - root.height)
        when: root.active
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.scroller
        property: "attached"
        value: root.active && root.visible
        when: root.active
        restoreMode: Binding.RestoreNone
    }

    NumberAnimation {
        id: scrolling
        target: root
        property: "contentY"
        duration: 500
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
    }
    Connections {
        target: root.scroller
        enabled: root.active
        function onJumpRequested(offset) {
            scrolling.stop()
            root.contentY = offset
        }
        function onAnimateRequested(offset) {
            scrolling.stop()
            scrolling.from = root.contentY
            scrolling.to = offset
            scrolling.start()
        }
        function onPositionAtIndexRequested(index) {
            scrolling.stop()
            root.positionViewAtIndex(index, ListView.Beginning)
        }
    }
}
