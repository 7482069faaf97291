import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A category group's own row in reorder mode: the category's tile with its
// expand chevron and the group's drag handle. The group's prompts are the
// rows after it (ReorderRow); its handle moves them all.
Rectangle {
    id: root

    required property HomeScreenState homeState
    // The list's row that holds the tile (it moves with the handle) and the list.
    required property Item row
    required property var view
    required property string categoryId
    required property string name
    required property int rgb
    required property int icon
    required property int groupIndex
    required property int promptCount
    required property bool expanded
    readonly property real step: 56
    readonly property int animationMs: 375

    objectName: "categoryGroupTile"
    x: 8
    width: root.row.width - 16
    height: 56
    radius: 16
    color: groupHandle.lifted ? Theme.surfaceContainerHigh : Theme.surfaceContainerLow
    border.width: groupHandle.lifted ? 2 : 1
    border.color: Theme.withAlpha(Theme.primary, groupHandle.lifted ? 0.8 : (Theme.dark ? 0.3 : 0.4))

    Binding { target: root.row; property: "lifted"; value: groupHandle.lifted }

    TapHandler {
        onTapped: if (root.promptCount > 0) root.homeState.reorder.toggleGroupCollapsed(root.categoryId)
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        spacing: 12
        CategoryIcon {
            iconCode: root.icon
            rgb: root.rgb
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
            index: root.groupIndex
            count: root.homeState.reorder.rows.groupCount
            target: root.row
            // The group lands where the middle of all its rows is dropped.
            destinationFor: function(offset) {
                const view = root.view
                if (!view)
                    return root.groupIndex
                const rows = root.expanded && root.promptCount > 0 ? root.promptCount : 0
                const extent = root.row.height + rows * root.step + (rows > 0 ? 8 : 0)
                const at = view.indexAt(root.row.width / 2, root.row.y + extent / 2 + offset)
                if (at >= 0)
                    return view.model.groupAt(at)
                return offset < 0 ? 0 : groupHandle.count - 1
            }
            onMoveRequested: (from, to) => root.homeState.reorder.moveGroup(from, to)
            onDestinationChanged: {
                const view = root.view
                if (!view)
                    return
                view.dragFrom = destination < 0 ? -1 : root.groupIndex
                view.dragTo = destination
            }
            onRevealRequested: if (root.view) root.view.ensureVisible(root.row)
            onDragStarted: root.homeState.reorder.setDragging(true)
            onDragEnded: root.homeState.reorder.setDragging(false)
        }
    }
}
