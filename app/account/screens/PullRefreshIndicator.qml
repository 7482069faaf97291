import QtQuick
import QtQuick.Controls
import Brindlewick

// Pull to refresh for a list: a pull past the start by more than the
// threshold, let go, asks for a refresh; the ring turns while it runs. The
// list keeps its content still (its bounds stop movement) and reports the
// pull as its overshoot.
Item {
    id: root

    required property Flickable list
    property bool refreshing: false
    property bool pullEnabled: true
    // A pull this far starts the refresh when let go.
    property real threshold: 64
    readonly property real pull: root.pullEnabled ? Math.max(0, -root.list.verticalOvershoot) : 0
    // The pull has gone past the threshold during this drag.
    property bool armed: false

    signal triggered()

    objectName: "pullRefreshIndicator"
    width: 40
    height: 40
    x: (root.list.width - root.width) / 2
    y: 57 - root.height + Math.min(root.pull, root.threshold) + (root.refreshing ? root.height : 0)
    visible: root.refreshing || root.pull > 0
    z: 10

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surfaceContainerHigh
        border.color: Theme.outlineVariant
        border.width: 1
    }
    IconLabel {
        anchors.centerIn: parent
        visible: !root.refreshing
        code: Icons.syncNow
        color: Theme.primary
        rotation: -360 * Math.min(root.pull, root.threshold) / root.threshold
        opacity: Math.min(1, root.pull / root.threshold)
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 28
        height: 28
        padding: 0
        running: root.refreshing
    }

    onPullChanged: {
        if (root.list.dragging && root.pull >= root.threshold)
            root.armed = true
    }
    Connections {
        target: root.list
        function onDraggingChanged() {
            if (root.list.dragging)
                return
            const armed = root.armed
            root.armed = false
            if (armed && root.pullEnabled && !root.refreshing)
                root.triggered()
        }
    }
}
