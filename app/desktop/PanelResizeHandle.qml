import QtQuick
import Brindlewick

// The docked panel's inner edge: dragging it sets the panel's width (the
// outer edge stays at the screen edge). Placed by screen side, so it is not
// mirrored for right-to-left languages.
MouseArea {
    id: root

    // How far into the panel the edge can be grabbed.
    readonly property int grabWidth: 6

    objectName: "panelResizeHandle"
    visible: Desktop.resizable
    width: grabWidth
    LayoutMirroring.enabled: false
    anchors.top: parent.top
    anchors.bottom: parent.bottom
    anchors.left: Desktop.dockedOnRight ? parent.left : undefined
    anchors.right: Desktop.dockedOnRight ? undefined : parent.right
    cursorShape: Qt.SizeHorCursor
    hoverEnabled: true
    preventStealing: true

    onPositionChanged: (mouse) => {
        if (root.pressed)
            Desktop.resizeFromInnerEdge(root.mapToGlobal(mouse.x, mouse.y).x)
    }
}
