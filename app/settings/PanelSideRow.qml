import QtQuick
import QtQuick.Controls
import Brindlewick

// The screen edge the panel docks to; a press on the row flips it. The
// toggles mirror with the text direction and still mean their own edge.
SettingsTile {
    id: root

    required property SettingsScreenState screenState

    icon: root.screenState.windowOnRight ? Icons.mdiDockRight : Icons.mdiDockLeft
    mdiIcon: true
    title: Texts.desktop.windowPosition
    subtitle: root.screenState.windowOnRight ? Texts.desktop.windowSide.right : Texts.desktop.windowSide.left
    onClicked: root.screenState.setWindowOnRight(!root.screenState.windowOnRight)

    Row {
        spacing: 4
        // The row mirrors with the layout, so the right edge comes first in right-to-left text.
        SegmentButton {
            objectName: "edgeLeft"
            icon: Icons.mdiEdgeLeft
            mdiIcon: true
            tip: Texts.desktop.windowSide.left
            selected: !root.screenState.windowOnRight
            onClicked: root.screenState.setWindowOnRight(false)
        }
        SegmentButton {
            objectName: "edgeRight"
            icon: Icons.mdiEdgeRight
            mdiIcon: true
            tip: Texts.desktop.windowSide.right
            selected: root.screenState.windowOnRight
            onClicked: root.screenState.setWindowOnRight(true)
        }
    }
}
