import QtQuick
import QtQuick.Controls
import Brindlewick

// What the end of the home list shows: a progress ring while loading, or
// the hint of an empty list with its action.
Item {
    id: root

    required property HomeScreenState homeState
    readonly property int kind: root.homeState.emptyState

    implicitHeight: root.kind === HomeScreenState.NotEmpty ? 0 : Math.max(96, hint.implicitHeight + 48)
    visible: root.kind !== HomeScreenState.NotEmpty

    BusyIndicator {
        objectName: "homeLoading"
        anchors.centerIn: parent
        width: 32
        height: 32
        visible: root.kind === HomeScreenState.Loading
        running: visible
    }
    BoldMarkupText {
        id: hint
        objectName: "homeEmptyHint"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: root.kind !== HomeScreenState.Loading
        markup: {
            switch (root.kind) {
            case HomeScreenState.EmptyTrash: return Texts.library.noItems
            case HomeScreenState.NoMatchInCategory:
                return Texts.format(Texts.search.noMatchingItemsIn, { name: root.homeState.filter.filterCategoryName })
            case HomeScreenState.NoMatch: return Texts.search.noMatchingItems
            case HomeScreenState.NoCategories: return Texts.library.emptyCategoriesHint
            default: return Texts.library.emptyPromptsHint
            }
        }
        // The trash and a plain no-match have no action.
        plain: root.kind === HomeScreenState.EmptyTrash || root.kind === HomeScreenState.NoMatch
        onActionTriggered: {
            if (root.kind === HomeScreenState.NoMatchInCategory)
                root.homeState.filter.exitTrashAndFilter()
            else
                root.homeState.actions.openSampleLibrary()
        }
    }
}
