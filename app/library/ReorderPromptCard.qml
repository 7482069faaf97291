import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A prompt card as reorder mode draws it: collapsed, indented under its
// category's tree lines, the title and a drag handle at the end; no badge,
// menu or body actions.
Item {
    id: root

    required property HomeScreenState homeState
    required property string categoryId
    required property string promptId
    required property string displayTitle
    required property int index
    required property int count
    property real dragOffset: 0
    readonly property alias handle: dragHandle

    signal moveRequested(int from, int to)
    signal revealRequested()
    signal destinationChanged(int destination)
    property bool dropLineAbove: false
    property bool dropLineBelow: false

    objectName: "reorderPromptCard_" + root.promptId
    height: 56
    z: dragHandle.lifted || root.dragOffset !== 0 ? 2 : 0

    DropIndicator {
        x: card.x + 8
        width: card.width - 16
        y: root.dropLineAbove ? -5.5 : 50.5
        visible: root.dropLineAbove || root.dropLineBelow
    }
    Rectangle {
        id: card
        objectName: "reorderPromptCardFrame"
        x: LayoutMirroring.enabled ? 8 : 40
        y: root.dragOffset
        opacity: root.dragOffset !== 0 ? 0.85 : 1
        width: root.width - 48
        height: 48
        radius: 16
        color: dragHandle.lifted ? Theme.surfaceContainerHigh : Theme.surfaceContainerLow
        border.width: dragHandle.lifted ? 2 : 1
        border.color: Theme.withAlpha(Theme.primary, dragHandle.lifted ? 0.8 : (Theme.dark ? 0.3 : 0.4))

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 48
            }
            Label {
                objectName: "reorderPromptTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                text: root.displayTitle
                font.pixelSize: 15
                font.weight: Font.Medium
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            ReorderHandle {
                id: dragHandle
                objectName: "reorderPromptHandle"
                Layout.fillHeight: true
                index: root.index
                count: root.count
                target: root
                destinationFor: function(offset) { return root.index + Math.round(offset / root.height) }
                onMoveRequested: (from, to) => root.moveRequested(from, to)
                onRevealRequested: root.revealRequested()
                onDestinationChanged: root.destinationChanged(destination)
                onDragStarted: root.homeState.reorder.setDragging(true)
                onDragEnded: root.homeState.reorder.setDragging(false)
            }
        }
    }
}
