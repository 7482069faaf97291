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
    // Placed by x, not by switching a left and a right anchor: for a moment
    // between the two anchor changes both would hold and stretch the strip
    // over the whole panel, and it would keep that width afterwards.
    x: Desktop.dockedOnRight ? 0 : parent.width - width
    y: 0
    height: parent.height
    cursorShape: Qt.SizeHorCursor
    hoverEnabled: true
    preventStealing: true

    onPositionChanged: (mouse) => {
        if (root.pressed)
            Desktop.resizeFromInnerEdge(root.mapToGlobal(mouse.x, mouse.y).x)
    }
}
