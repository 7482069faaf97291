import QtQuick
import Brindlewick

// The screen edge the panel docks to; a press on the row flips it. The
// toggles mirror with the text direction and still mean their own edge.
SettingsTile {
    id: root

    required property SettingsScreenState screenState

    iconCode: root.screenState.switches.windowOnRight ? Icons.mdiDockRight : Icons.mdiDockLeft
    mdiIcon: true
    title: Texts.desktop.windowPosition
    // Where the desktop places windows itself, the side is only a wish: say so.
    subtitle: root.screenState.summoning.placedByDesktop ? Texts.desktop.windowPlacedByDesktop
            : root.screenState.switches.windowOnRight ? Texts.desktop.windowSide.right : Texts.desktop.windowSide.left
    onClicked: root.screenState.switches.windowOnRight = !root.screenState.switches.windowOnRight

    Row {
        // Each edge's button stays on its side: the left edge first in
        // left-to-right reading, the right edge first in right-to-left.
        spacing: 4
        LayoutMirroring.enabled: false
        SegmentButton {
            objectName: "edgeLeft"
            iconCode: Icons.mdiEdgeLeft
            mdiIcon: true
            tip: Texts.desktop.windowSide.left
            selected: !root.screenState.switches.windowOnRight
            onClicked: root.screenState.switches.windowOnRight = false
        }
        SegmentButton {
            objectName: "edgeRight"
            iconCode: Icons.mdiEdgeRight
            mdiIcon: true
            tip: Texts.desktop.windowSide.right
            selected: root.screenState.switches.windowOnRight
            onClicked: root.screenState.switches.windowOnRight = true
        }
    }
}
