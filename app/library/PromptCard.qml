import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One prompt in the home list: the category badge, the title (the body when
// the title is blank) and, unless collapsed, the body with its character
// count and actions. A press on the header toggles the collapsed state (the
// selection in select mode) and a long press selects; in the trash the card
// offers restore and delete permanently instead.
Item {
    id: root

    required property HomeScreenState homeState
    required property string promptId
    required property string title
    required property string body
    required property string displayTitle
    required property bool hasVisibleTitle
    required property string categoryId
    required property string categoryName
    required property int categoryColor
    required property int categoryIcon
    required property bool categoryMissing
    required property bool collapsed
    required property bool inTrash
    required property int daysLeft
    required property int characterCount
    required property bool isSample
    required property bool searching
    required property string highlightedTitle
    required property int index
    required property bool selected

    readonly property bool filterMatch: !root.categoryMissing && root.homeState.filter.selectedCategoryId === root.categoryId
    readonly property color cardColor: Theme.surfaceContainerLow
    readonly property bool isPending: root.promptId === root.homeState.bars.pendingPromptId
    readonly property int animationMs: 375
    readonly property bool selectMode: root.homeState.mode === HomeScreenState.SelectMode

    // Whether a press is still a press where it was let go or held: not while the list is dragged or pulled
    // (to sync), and not once the pointer has moved past the drag distance.
    function pressStayedStill(handler) {
        const list = root.ListView.view
        if (list && (list.dragging || list.moving || list.verticalOvershoot !== 0))
            return false
        const p = handler.point
        const dx = p.position.x - p.pressPosition.x
        const dy = p.position.y - p.pressPosition.y
        return Math.sqrt(dx * dx + dy * dy) <= Qt.styleHints.startDragDistance
    }

    objectName: "promptCard_" + root.promptId
    width: ListView.view ? ListView.view.width : 400
    height: (card.height + 8) * appear.progress
    clip: appear.progress < 1

    ListItemAppearance {
        id: appear
        target: root
    }
    // Whether a card added to the list grows in (not those of the list as it first comes).
    property bool growsIn: true
    ListView.onAdd: if (root.growsIn) appear.grow()
    ListView.onRemove: appear.shrink()
    // The list keeps cards it no longer shows and hands them another prompt:
    // what belonged to the last one (a menu, a tap waiting, the way it went)
    // ends here, and the new prompt's state shows without animating to it.
    property bool settling: false
    ListView.onPooled: {
        root.settling = true
        singleTapWait.stop()
        if (menuButton.menu)
            menuButton.menu.close()
        appear.reset()
        if (root.isPending)
            root.homeState.bars.scroller.pendingItemY = -1
    }
    ListView.onReused: {
        appear.reset()
        if (root.isPending)
            root.homeState.bars.scroller.pendingItemY = root.y
        Qt.callLater(() => root.settling = false)
    }

    // A tap on the body opens the send page once the double-click time has passed.
    Timer {
        id: singleTapWait
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: {
            if (root.homeState.mode === HomeScreenState.ViewMode)
                root.homeState.actions.openSendPage(root.promptId)
        }
    }

    onIsPendingChanged: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    onYChanged: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    Component.onCompleted: if (root.isPending) root.homeState.bars.scroller.pendingItemY = root.y
    Component.onDestruction: if (root.isPending) root.homeState.bars.scroller.pendingItemY = -1

    Rectangle {
        id: card
        x: 8
        width: root.width - 16
        height: column.height
        radius: 16
        color: root.selected ? Theme.primaryContainer : root.cardColor
        border.width: 1
        border.color: Theme.withAlpha(Theme.primary, Theme.dark ? 0.3 : 0.4)
        clip: true

        Column {
            id: column
            width: parent.width

            Item {
                id: header
                objectName: "promptCardHeader"
                width: parent.width
                height: Math.max(56, titleLabel.implicitHeight + 16)

                TapHandler {
                    id: headerTap
                    onTapped: {
                        if (!root.pressStayedStill(headerTap))
                            return
                        if (root.selectMode)
                            root.homeState.selection.toggle(root.promptId)
                        else if (root.homeState.mode === HomeScreenState.ViewMode)
                            root.homeState.actions.toggleCollapsed(root.promptId)
                    }
                    onLongPressed: {
                        if (root.pressStayedStill(headerTap))
                            root.homeState.selection.longPress(root.promptId)
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    spacing: 0

                    ToolButton {
                        id: badge
                        objectName: "promptCardBadge"
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        enabled: !root.inTrash && !root.selectMode
                        ToolTip.visible: hovered && root.categoryName.length > 0
                        ToolTip.text: root.categoryName
                        contentItem: BadgeStack {
                            showDisc: root.filterMatch
                            CategoryIcon {
                                anchors.centerIn: parent
                                iconCode: root.categoryIcon
                                rgb: root.categoryColor
                                placeholder: root.categoryMissing
                            }
                        }
                        onClicked: root.homeState.filter.filterByPromptCategory(root.categoryId)
                    }
                    Label {
                        id: titleLabel
                        objectName: "promptCardTitle"
                        Layout.fillWidth: true
                        Layout.leftMargin: 4
                        // Rich text only for a title with marks in it.
                        text: root.highlightedTitle.length > 0 ? root.highlightedTitle : root.displayTitle
                        textFormat: root.highlightedTitle.length > 0 ? Text.RichText : Text.PlainText
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    // The buttons of one mode are made while the card is in it: a screen of cards would
                    // otherwise build every mode's buttons to show a few.
                    Loader {
                        active: root.selectMode
                        visible: active
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        sourceComponent: ToolButton {
                            objectName: "promptCardCheck"
                            contentItem: IconLabel {
                                code: root.selected ? Icons.ticked : Icons.unticked
                                color: root.selected ? Theme.primary : Theme.onSurfaceVariant
                            }
                            onClicked: root.homeState.selection.toggle(root.promptId)
                        }
                    }
                    ToolButton {
                        objectName: "promptCardRun"
                        visible: !root.inTrash && !root.selectMode
                        opacity: root.collapsed ? 1 : 0
                        enabled: root.collapsed
                        Layout.preferredWidth: root.collapsed ? 44 : 0
                        Behavior on opacity {
                            enabled: !root.settling
                            NumberAnimation { duration: root.animationMs }
                        }
                        ToolTip.visible: hovered
                        ToolTip.text: Texts.common.run
                        contentItem: IconLabel { code: Icons.run; size: 26; color: Theme.primary }
                        onClicked: root.homeState.actions.openSendPage(root.promptId)
                    }
                    ToolButton {
                        id: menuButton
                        objectName: "promptCardMenuButton"
                        visible: !root.inTrash && !root.selectMode
                        ToolTip.visible: hovered
                        ToolTip.text: Texts.common.menu
                        contentItem: IconLabel { code: Icons.menu; color: Theme.onSurfaceVariant }
                        // Made on the first press: every card on screen would otherwise build a menu of its own.
                        property PromptCardMenu menu: null
                        onClicked: {
                            if (!menuButton.menu)
                                menuButton.menu = cardMenu.createObject(menuButton)
                            menuButton.menu.open()
                        }

                        Component {
                            id: cardMenu
                            PromptCardMenu {
                                parent: menuButton
                                y: menuButton.height
                                onRunChosen: root.homeState.actions.openSendPage(root.promptId)
                                onEditChosen: root.homeState.actions.openEditor(root.promptId)
                                onSelectChosen: root.homeState.selection.startSelection(root.promptId)
                                canReorder: root.homeState.filter.searchQuery.length === 0
                                onReorderChosen: root.homeState.reorder.startReorder()
                                onMoveToTrashChosen: root.homeState.actions.movePromptToTrash(root.promptId)
                            }
                        }
                    }
                    Loader {
                        active: root.inTrash && !root.selectMode
                        visible: active
                        sourceComponent: Row {
                            ToolButton {
                                objectName: "promptCardRestore"
                                ToolTip.visible: hovered
                                ToolTip.text: Texts.common.restore
                                contentItem: IconLabel { code: Icons.restore; color: Theme.primary }
                                onClicked: root.homeState.actions.restorePrompt(root.promptId)
                            }
                            ToolButton {
                                objectName: "promptCardDeletePermanently"
                                ToolTip.visible: hovered
                                ToolTip.text: Texts.common.deleteAction
                                contentItem: IconLabel { code: Icons.mdiDeletePermanently; mdi: true; color: Theme.error }
                                onClicked: root.homeState.actions.deletePromptPermanently(root.promptId)
                            }
                        }
                    }
                }
            }

            Item {
                id: bodySection
                objectName: "promptCardBody"
                width: parent.width
                height: root.collapsed ? 0 : bodyLoader.implicitHeight
                visible: height > 0
                clip: true
                Behavior on height {
                    enabled: !root.settling
                    NumberAnimation { duration: root.animationMs; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
                }

                // The body is made while it shows, collapsing included: a collapsed card lays out no text
                // it hides.
                Loader {
                    id: bodyLoader
                    width: parent.width
                    active: !root.collapsed || bodySection.height > 0
                    sourceComponent: Column {
                        Label {
                            id: bodyLabel
                            objectName: "promptCardBodyText"
                            x: 16
                            width: parent.width - 32
                            // Template fields show as chips with their labels; the locale is read so that the
                            // labels of unnamed fields follow a language change.
                            readonly property string preview: Texts.localeTag.length >= 0
                                ? PromptPreview.bodyHtml(root.body, root.searching ? root.homeState.filter.searchQuery : "",
                                                         root.homeState.prompts.markColor, String(Theme.secondaryContainer),
                                                         String(Theme.onSecondaryContainer))
                                : ""
                            text: bodyLabel.preview.length > 0 ? bodyLabel.preview : root.body
                            textFormat: bodyLabel.preview.length > 0 ? Text.RichText : Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.onSurface
                            // A tap opens the send page once the double-click time has passed, a double tap at
                            // once; a press held long selects, as on the title.
                            TapHandler {
                                id: bodyTap
                                enabled: !root.inTrash
                                onTapped: {
                                    if (bodyTap.tapCount === 1 && root.pressStayedStill(bodyTap))
                                        singleTapWait.restart()
                                }
                                onDoubleTapped: {
                                    singleTapWait.stop()
                                    if (root.pressStayedStill(bodyTap))
                                        root.homeState.actions.openSendPage(root.promptId)
                                }
                                onLongPressed: {
                                    singleTapWait.stop()
                                    if (root.pressStayedStill(bodyTap))
                                        root.homeState.selection.longPress(root.promptId)
                                }
                            }
                        }
                        RowLayout {
                            width: parent.width
                            height: 48
                            spacing: 0
                            Label {
                                objectName: "promptCardMeta"
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 8
                                text: Texts.plural(Texts.counts.charactersCount, root.characterCount)
                                      + (root.isSample ? Texts.library.sampleSuffix : "")
                                color: Theme.mutedSchemeColor
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "promptCardDaysLeft"
                                visible: root.inTrash
                                Layout.rightMargin: 16
                                text: Texts.plural(Texts.counts.days, root.daysLeft)
                                font.bold: true
                                horizontalAlignment: Text.AlignRight
                            }
                            ToolButton {
                                visible: !root.inTrash
                                ToolTip.visible: hovered
                                ToolTip.text: Texts.common.run
                                contentItem: IconLabel { code: Icons.run; size: 26; color: Theme.primary }
                                onClicked: root.homeState.actions.openSendPage(root.promptId)
                            }
                            ToolButton {
                                objectName: "promptCardEdit"
                                visible: !root.inTrash
                                ToolTip.visible: hovered
                                ToolTip.text: Texts.common.edit
                                contentItem: IconLabel { code: Icons.edit; size: 18; color: Theme.primary }
                                onClicked: root.homeState.actions.openEditor(root.promptId)
                            }
                        }
                    }
                }
            }
        }
    }
}
