import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One group of reorder mode: the category's tile with its expand chevron and
// drag handle, and below it, while expanded, its prompts joined to it by
// tree lines in the category's colour. The group drags as a whole; its
// prompts drag inside it. A focus scope, so that a handle keeps the keyboard
// when the list hands the focus to the group.
FocusScope {
    id: root

    required property HomeScreenState homeState
    required property string categoryId
    required property string name
    required property int color
    required property int icon
    required property int promptCount
    required property bool expanded
    required property var prompts
    required property int index
    property real dragOffset: 0
    // The prompt whose handle takes the focus back after a keyboard move rebuilt the cards.
    property int refocusIndex: -1
    // The prompt being dragged by the pointer and where it would land (-1: none).
    property int promptDragFrom: -1
    property int promptDragTo: -1
    readonly property var view: root.ListView.view
    readonly property int animationMs: 375
    readonly property real step: 56

    objectName: "categoryGroup_" + root.categoryId
    width: ListView.view ? ListView.view.width : 400
    height: tile.height + 8 + body.height
    z: groupHandle.lifted || root.dragOffset !== 0 ? 2 : 0

    DropIndicator {
        x: 16
        width: root.width - 32
        y: root.view && root.view.dragFrom > root.index ? -5.5 : root.height - 5.5
        visible: root.view !== null && root.view.dragTo === root.index && root.view.dragFrom !== root.index
    }
    Item {
        id: content
        width: parent.width
        height: parent.height
        y: root.dragOffset
        // See-through while it follows the pointer, so that the landing line shows.
        opacity: root.dragOffset !== 0 ? 0.85 : 1

        // Tree lines: one vertical line from under the icon and a short stroke to each card.
        Rectangle {
            visible: root.expanded && root.promptCount > 0
            x: LayoutMirroring.enabled ? root.width - 30.5 - width : 30.5
            y: 56
            width: 3
            height: (root.promptCount - 1) * root.step + 8 + 25.5
            color: Theme.colorFromRgb(root.color)
        }
        Repeater {
            model: root.expanded ? root.promptCount : 0
            Rectangle {
                required property int index
                x: LayoutMirroring.enabled ? root.width - 33.5 - width : 33.5
                y: 86.5 + index * root.step
                width: 6.5
                height: 3
                color: Theme.colorFromRgb(root.color)
            }
        }

        Rectangle {
            id: tile
            objectName: "categoryGroupTile"
            x: 8
            width: root.width - 16
            height: 56
            radius: 16
            color: groupHandle.lifted ? Theme.surfaceContainerHigh : Theme.surfaceContainerLow
            border.width: groupHandle.lifted ? 2 : 1
            border.color: Theme.withAlpha(Theme.primary, groupHandle.lifted ? 0.8 : (Theme.dark ? 0.3 : 0.4))

            TapHandler {
                onTapped: if (root.promptCount > 0) root.homeState.reorder.toggleGroupCollapsed(root.categoryId)
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                spacing: 12
                CategoryIcon {
                    iconCode: root.icon
                    rgb: root.color
                }
                RaisedCountLabel {
                    objectName: "categoryGroupName"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    text: root.name
                    count: root.promptCount
                    fontSize: 15
                    fontWeight: Font.Medium
                    maximumLineCount: 2
                }
                ToolButton {
                    objectName: "categoryGroupChevron"
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    enabled: root.promptCount > 0
                    opacity: enabled ? 1 : 0.4
                    ToolTip.visible: hovered
                    ToolTip.text: root.expanded ? Texts.common.collapse : Texts.common.expand
                    contentItem: IconLabel {
                        // The chevron points to the end side: its mirror image
                        // in right-to-left text. Expanded it turns to point down.
                        code: Texts.rightToLeft ? Icons.chevronLeft : Icons.chevron
                        color: Theme.onSurfaceVariant
                        rotation: root.expanded ? (Texts.rightToLeft ? -90 : 90) : 0
                        Behavior on rotation {
                            NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
                        }
                    }
                    onClicked: root.homeState.reorder.toggleGroupCollapsed(root.categoryId)
                }
                ReorderHandle {
                    id: groupHandle
                    objectName: "categoryGroupHandle"
                    Layout.fillHeight: true
                    index: root.index
                    count: root.ListView.view ? root.ListView.view.count : 1
                    target: root
                    destinationFor: function(offset) {
                        const view = root.ListView.view
                        if (!view)
                            return root.index
                        const at = view.indexAt(root.width / 2, root.y + root.height / 2 + offset)
                        if (at >= 0)
                            return at
                        return offset < 0 ? 0 : view.count - 1
                    }
                    onMoveRequested: (from, to) => root.homeState.reorder.moveGroup(from, to)
                    onDestinationChanged: {
                        if (!root.view)
                            return
                        root.view.dragFrom = destination < 0 ? -1 : root.index
                        root.view.dragTo = destination
                    }
                    onRevealRequested: if (root.ListView.view) root.ListView.view.ensureVisible(root)
                    onDragStarted: root.homeState.reorder.setDragging(true)
                    onDragEnded: root.homeState.reorder.setDragging(false)
                }
            }
        }

        Item {
            id: body
            y: tile.height + 8
            width: root.width
            height: root.expanded && root.promptCount > 0 ? cards.height + 8 : (root.expanded ? 8 : 0)
            clip: true
            Behavior on height {
                NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
            }
            Column {
                id: cards
                width: parent.width
                visible: root.expanded
                Repeater {
                    model: root.prompts
                    delegate: ReorderPromptCard {
                        id: promptCard
                        required property var modelData
                        width: cards.width
                        homeState: root.homeState
                        categoryId: root.categoryId
                        promptId: modelData.promptId
                        displayTitle: modelData.displayTitle
                        count: root.promptCount
                        dropLineAbove: root.promptDragTo === index && root.promptDragFrom > index
                        dropLineBelow: root.promptDragTo === index && root.promptDragFrom >= 0 && root.promptDragFrom < index
                        onDestinationChanged: (destination) => {
                            root.promptDragFrom = destination < 0 ? -1 : index
                            root.promptDragTo = destination
                        }
                        onMoveRequested: (from, to) => {
                            root.refocusIndex = handle.activeFocus ? to : -1
                            root.homeState.reorder.movePrompt(root.categoryId, from, to)
                        }
                        onRevealRequested: if (root.ListView.view) root.ListView.view.ensureVisible(promptCard)
                    }
                    onItemAdded: (i, item) => {
                        if (i !== root.refocusIndex)
                            return
                        root.refocusIndex = -1
                        item.handle.forceActiveFocus()
                        item.handle.lift()
                    }
                }
            }
        }
    }
}
