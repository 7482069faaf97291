import QtQuick
import QtQuick.Controls
import Brindlewick

// The app's home: the prompts and categories lists under a floating top
// bar, the bottom bar with the main button, search opened by typing, and
// the start-up tasks once the first frame is drawn.
FocusScope {
    id: root

    property PageRequest request
    readonly property HomeScreenState homeState: screenState
    readonly property int animationMs: 375
    readonly property var barEasing: [0.42, 0, 0.58, 1, 1, 1]
    readonly property bool promptsTab: screenState.currentTab === HomeScreenState.PromptsTab
    readonly property bool categoriesTab: screenState.currentTab === HomeScreenState.CategoriesTab
    readonly property bool reordering: screenState.reorder.active
    readonly property real listBottomSpace: screenState.mode === HomeScreenState.ViewMode && !screenState.filter.isSearchOpen
                                            ? 56 + 8 : 0

    // Back from the navigator: only the plain prompts list may be left.
    function canClose() {
        return screenState.handleBack()
    }

    objectName: "homeScreen"
    focus: true

    HomeScreenState {
        id: screenState
    }

    ScreenBackground {
        anchors.fill: parent
    }

    HomeList {
        id: promptList
        objectName: "promptList"
        anchors.fill: parent
        visible: root.promptsTab && !root.reordering
        active: visible
        homeState: screenState
        model: screenState.prompts
        // Cards are taken again from a pool as the shown list changes (a search, the trash and back).
        reuseItems: true
        bottomSpace: root.listBottomSpace
        extraHeader: screenState.filter.isTrashView ? trashHeader : null
        delegate: PromptCard {
            homeState: screenState
            growsIn: promptList.cardsGrowIn
        }

        // The cards of the list as it first comes stand at once; cards added after a frame has shown the
        // list grow in.
        property bool cardsGrowIn: false
        Connections {
            target: root.Window.window
            enabled: !promptList.cardsGrowIn && screenState.promptsLoaded
            function onFrameSwapped() {
                if (promptList.count === 0 || promptList.itemAtIndex(0) !== null)
                    promptList.cardsGrowIn = true
            }
        }
    }
    Component {
        id: trashHeader
        TrashHeader {
            width: promptList.width
            homeState: screenState
        }
    }
    // The categories tab and reorder mode are made when first shown.
    Loader {
        anchors.fill: parent
        visible: root.categoriesTab && !root.reordering
        active: visible || status === Loader.Ready
        sourceComponent: HomeList {
            objectName: "categoryList"
            active: visible
            homeState: screenState
            model: screenState.categories
            bottomSpace: root.listBottomSpace
            delegate: CategoryTile {
                homeState: screenState
            }
        }
    }
    Loader {
        anchors.fill: parent
        visible: root.reordering
        active: visible || status === Loader.Ready
        sourceComponent: ReorderList {
            homeState: screenState
        }
    }
    // The settings list is a screen of its own; the tab keeps its place.
    Loader {
        objectName: "settingsTabContent"
        anchors.fill: parent
        visible: screenState.currentTab === HomeScreenState.SettingsTab
        active: visible || status === Loader.Ready
        source: "SettingsScreen.qml"
        onLoaded: item.bottomSpace = Qt.binding(() => root.listBottomSpace + 8)
    }

    Rectangle {
        // Over the top edge while the top bar is scrolled away.
        anchors.left: parent.left
        anchors.right: parent.right
        height: 16
        opacity: screenState.bars.topBarHidden ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.animationMs } }
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.withAlpha(Theme.schemeColorI, Theme.dark ? 0.85 : 0.78) }
            GradientStop { position: 0.5; color: Theme.withAlpha(Theme.schemeColorI, Theme.dark ? 0.85 : 0.78) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    HomeTopBar {
        id: topBar
        objectName: "homeTopBar"
        width: parent.width
        y: screenState.bars.topBarHidden && screenState.bars.topBarFloats ? -height : 0
        homeState: screenState
        screenHeight: root.height
        Behavior on y { NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: root.barEasing } }
    }

    // Message bars stay above the bottom bar and the add button standing
    // out of it while this screen is shown.
    MessageBarReservation {
        active: root.StackView.status === StackView.Active
        height: mainButton.visible ? root.height - mainButton.y : bottomBar.height
    }
    HomeBottomBar {
        id: bottomBar
        objectName: "homeBottomBar"
        width: parent.width
        height: screenState.bars.bottomBarShown ? 56 : 0
        anchors.bottom: parent.bottom
        clip: true
        visible: height > 0
        homeState: screenState
        screenHeight: root.height
        Behavior on height { NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: root.barEasing } }
    }
    MainButton {
        id: mainButton
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - bottomBar.height - height / 2 + (screenState.bars.bottomBarShown ? 0 : height)
        visible: screenState.bars.bottomBarShown || bottomBar.height > 0
        opacity: bottomBar.height / 56
        homeState: screenState
    }
    BackToTopOverlay {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        homeState: screenState
        shown: screenState.bars.backToTopShown
    }

    // The whole screen takes dropped files (the import) and plain text (a new prompt).
    DropArea {
        id: dropArea
        objectName: "homeDropArea"
        anchors.fill: parent
        onEntered: (drag) => {
            if (!drag.hasUrls && !drag.hasText) {
                drag.accepted = false
                return
            }
            drag.accept(Qt.CopyAction)
            screenState.isFileDragOver = drag.hasUrls
        }
        onExited: screenState.isFileDragOver = false
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            screenState.handleDrop(drop.hasUrls ? drop.urls : [], drop.hasText ? drop.text : "")
        }
    }
    Loader {
        anchors.fill: parent
        visible: screenState.isFileDragOver
        active: visible || status === Loader.Ready
        sourceComponent: dropHint
    }
    Component {
        id: dropHint
        Rectangle {
            objectName: "dropHint"
            color: Theme.surface
            Column {
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 16
                IconLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    code: Icons.importData
                    size: 128
                    color: Theme.primary
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Texts.data.dropJsonToImport
                    color: Theme.primary
                    font.pixelSize: 18
                }
            }
        }
    }

    Keys.onShortcutOverride: (event) => {
        // Escape is the screen's own while it would act on it (search or view mode).
        if (event.key === Qt.Key_Escape)
            event.accepted = screenState.filter.isSearchOpen || screenState.mode === HomeScreenState.ViewMode
    }
    Keys.onPressed: (event) => {
        event.accepted = screenState.handleKey(event.key, event.text, event.modifiers, event.isAutoRepeat ? 1 : 0)
    }
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Escape)
            event.accepted = screenState.handleKey(event.key, event.text, event.modifiers, 2)
    }

    Connections {
        target: screenState
        function onSearchFocusRequested() {
            topBar.searchField.focusField()
        }
        function onScreenFocusRequested() {
            topBar.searchField.field.focus = false
            root.forceActiveFocus()
        }
        function onHideWindowRequested() {
            // Only where the tray, the hot key or the screen edge can bring the panel back.
            Desktop.hideByEscape()
        }
    }
    Connections {
        target: screenState.bars
        function onPendingChanged() {
            if (screenState.bars.pendingPromptId.length === 0 && screenState.bars.pendingCategoryId.length === 0)
                screenState.bars.scroller.pendingItemY = -1
        }
    }
    Binding {
        // The cards' search marks, on the card's colour.
        target: screenState.prompts
        property: "markColor"
        value: String(Qt.tint(Theme.surfaceContainerLow,
                              Theme.withAlpha(Theme.primary, Theme.dark ? 64 / 255 : 48 / 255)))
    }
    Connections {
        target: root.Window.window
        enabled: !screenState.startup.startupScheduled
        function onFrameSwapped() {
            screenState.startup.scheduleStartup()
        }
    }
}
