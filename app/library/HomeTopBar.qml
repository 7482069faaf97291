import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The home screen's top bar: on the prompts tab the category filter menu or
// the search field, with the pin, expand-all and search buttons; on the
// other tabs the tab's title; in select and reorder mode their own rows.
Item {
    id: root

    required property HomeScreenState homeState
    property real screenHeight: 800
    readonly property bool promptsView: root.homeState.currentTab === HomeScreenState.PromptsTab
                                        && root.homeState.mode === HomeScreenState.ViewMode
    readonly property alias searchField: search
    readonly property bool viewMode: root.homeState.mode === HomeScreenState.ViewMode

    implicitHeight: 56

    TopBarBackdrop {
        anchors.fill: parent
        screenHeight: root.screenHeight
    }

    // The select and reorder rows are made when their mode first starts.
    Loader {
        anchors.fill: parent
        anchors.rightMargin: 4
        visible: root.homeState.mode === HomeScreenState.SelectMode
        active: visible || status === Loader.Ready
        sourceComponent: SelectionTopBar {
            homeState: root.homeState
        }
    }
    Loader {
        anchors.fill: parent
        visible: root.homeState.reorder.active
        active: visible || status === Loader.Ready
        sourceComponent: ReorderTopBar {
            homeState: root.homeState
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 4
        spacing: 0
        visible: root.viewMode

        CategoryFilterMenu {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.promptsView && !root.homeState.filter.isSearchOpen
            homeState: root.homeState
        }
        HomeSearchField {
            id: search
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.promptsView && root.homeState.filter.isSearchOpen
            homeState: root.homeState
        }
        Label {
            objectName: "homeTabTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            visible: !root.promptsView
            text: root.homeState.currentTab === HomeScreenState.CategoriesTab ? Texts.library.categories
                                                                             : Texts.settings.settingsTitle
            font.pixelSize: 20
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "homePinButton"
            visible: root.promptsView && !root.homeState.filter.isSearchOpen && AppShell.isDesktop
            ToolTip.visible: hovered
            ToolTip.text: root.homeState.keepOnTop ? Texts.desktop.unpinWindow : Texts.desktop.pinWindow
            background: Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: root.homeState.keepOnTop ? Theme.secondaryContainer : "transparent"
            }
            contentItem: IconLabel {
                code: root.homeState.keepOnTop ? Icons.pin : Icons.pinOff
                color: root.homeState.keepOnTop ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                opacity: root.homeState.keepOnTop ? 1 : 0.7
                size: 20
            }
            onClicked: root.homeState.toggleKeepOnTop()
        }
        ToolButton {
            objectName: "homeExpandAllButton"
            visible: root.promptsView && !root.homeState.filter.isSearchOpen
            enabled: root.homeState.baseCount > 0
            ToolTip.visible: hovered
            ToolTip.text: root.homeState.allCollapsed ? Texts.library.expandAll : Texts.library.collapseAll
            contentItem: IconLabel {
                code: root.homeState.allCollapsed ? Icons.expandAll : Icons.collapseAll
                color: Theme.onSurfaceVariant
                opacity: parent.enabled ? 1 : 0.4
            }
            onClicked: root.homeState.actions.setAllPromptsCollapsed()
        }
        ToolButton {
            objectName: "homeSearchButton"
            visible: root.promptsView && !root.homeState.filter.isSearchOpen
            enabled: root.homeState.baseCount > 0
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.search
            contentItem: IconLabel {
                code: Icons.search
                color: Theme.onSurfaceVariant
                opacity: parent.enabled ? 1 : 0.4
            }
            onClicked: root.homeState.filter.openSearch()
        }
        Button {
            objectName: "homeReorderButton"
            visible: root.homeState.currentTab === HomeScreenState.CategoriesTab
                     && root.homeState.mode === HomeScreenState.ViewMode
            enabled: root.homeState.activeCategoryCount > 0
            flat: true
            text: Texts.library.reorder
            onClicked: root.homeState.reorder.startReorder()
        }
    }
}
