import QtQuick
import QtQuick.Controls
import Brindlewick

// The drag handle of reorder mode. With the mouse: press and drag; the item
// follows the pointer and lands where it is dropped. With the keyboard: Tab
// to the handle, Space or Enter lifts the item, the arrow keys move it one
// place, Space, Enter or Escape puts it down. Moves are reported as final
// positions; the owner edits its list.
Item {
    id: root

    // The place of the item in its list, and how many the list holds.
    property int index: 0
    property int count: 1
    // The item that follows the pointer while dragged.
    property Item target
    // Where a drop lands for a drag of the given offset; the owner knows the heights.
    property var destinationFor: function(offset) { return root.index }
    property bool lifted: false
    // Where a pointer drag would land now; -1 while none runs.
    property int destination: -1
    readonly property bool dragging: area.drag.active || area.pressed

    signal moveRequested(int from, int to)
    signal dragStarted()
    signal dragEnded()
    // The item should be brought into view (after a keyboard move or focus).
    signal revealRequested()

    function lift() {
        if (root.lifted)
            return
        root.lifted = true
        root.dragStarted()
    }
    function drop() {
        if (!root.lifted)
            return
        root.lifted = false
        root.dragEnded()
    }

    width: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Texts.library.dragToReorder

    ToolTip.visible: area.containsMouse && !area.pressed
    ToolTip.text: Texts.library.dragToReorder
    ToolTip.delay: 600

    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: root.lifted || root.activeFocus ? Theme.secondaryContainer : "transparent"
    }
    IconLabel {
        anchors.centerIn: parent
        code: Icons.dragHandle
        color: root.lifted ? Theme.primary : Theme.onSurfaceVariant
    }

    MouseArea {
        id: area
        property real startY: 0
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        onPressed: (mouse) => {
            startY = mapToItem(null, mouse.x, mouse.y).y
            root.lifted = true
            root.dragStarted()
        }
        onPositionChanged: (mouse) => {
            if (pressed && root.target) {
                root.target.dragOffset = mapToItem(null, mouse.x, mouse.y).y - startY
                root.destination = Math.max(0, Math.min(root.count - 1, root.destinationFor(root.target.dragOffset)))
            }
        }
        onReleased: root.finishPointerDrag()
        onCanceled: root.finishPointerDrag()
    }

    function finishPointerDrag() {
        const offset = root.target ? root.target.dragOffset : 0
        const to = Math.max(0, Math.min(root.count - 1, root.destinationFor(offset)))
        if (root.target)
            root.target.dragOffset = 0
        root.destination = -1
        root.lifted = false
        if (to !== root.index)
            root.moveRequested(root.index, to)
        root.dragEnded()
    }

    // Escape puts a lifted item down before the app's Escape (which leaves
    // reorder mode) can take it.
    Keys.onShortcutOverride: (event) => {
        event.accepted = event.key === Qt.Key_Escape && root.lifted
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (root.lifted)
                root.drop()
            else
                root.lift()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape && root.lifted) {
            root.drop()
            event.accepted = true
        } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && root.lifted) {
            const to = root.index + (event.key === Qt.Key_Up ? -1 : 1)
            if (to >= 0 && to < root.count)
                root.moveRequested(root.index, to)
            Qt.callLater(root.revealRequested)
            event.accepted = true
        }
    }
    onActiveFocusChanged: {
        if (root.activeFocus)
            root.revealRequested()
        else if (!area.pressed)
            root.drop()
    }
}
