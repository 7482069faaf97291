import QtQuick
import QtQuick.Controls
import Brindlewick

// The floating main button: a plus that creates a prompt or a category by
// the tab; on the settings tab and in the trash view it turns into a cross
// that leaves them.
RoundButton {
    id: root

    required property HomeScreenState homeState
    readonly property bool leaving: root.homeState.currentTab === HomeScreenState.SettingsTab
                                    || (root.homeState.currentTab === HomeScreenState.PromptsTab
                                        && root.homeState.filter.isTrashView)
    readonly property int animationMs: 375

    objectName: "mainButton"
    width: 56
    height: 56
    // What the button does, said by its tooltip and to screen readers: the cross names what it closes.
    readonly property string label: root.homeState.currentTab === HomeScreenState.SettingsTab ? Texts.settings.closeSettings
                                    : root.leaving ? Texts.trash.closeTrash
                                    : root.homeState.currentTab === HomeScreenState.CategoriesTab ? Texts.categoryEditor.newCategory
                                    : Texts.library.newPrompt
    // Not over a notice that stands above the bar (the pointer often rests here after a page closed).
    ToolTip.visible: hovered && !MessageBars.shown
    ToolTip.text: root.label
    Accessible.name: root.label
    background: Rectangle {
        radius: 16
        color: root.leaving ? Theme.tertiaryContainer : Theme.primary
        Behavior on color { ColorAnimation { duration: root.animationMs } }
    }
    contentItem: IconLabel {
        code: Icons.add
        size: 28
        color: root.leaving ? Theme.onSurface : Theme.onPrimary
        rotation: root.leaving ? 45 : 0
        Behavior on rotation {
            NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }
        Behavior on color { ColorAnimation { duration: root.animationMs } }
    }
    onClicked: {
        if (root.leaving)
            root.homeState.leaveSettingsOrTrash()
        else if (root.homeState.currentTab === HomeScreenState.CategoriesTab)
            root.homeState.newCategory()
        else
            root.homeState.newPrompt()
    }
}
