import QtQuick
import QtQuick.Controls
import Brindlewick

// The title of the prompts tab: the chosen filter (all prompts, a category
// or the trash) and a menu of all of them with their counts.
ToolButton {
    id: root

    required property HomeScreenState homeState
    readonly property var current: root.homeState.filter.currentEntry
    // The menu's width less its end padding, the icon, the gaps and the count.
    readonly property real nameWidth: Math.max(0, root.width - 92)
    // Made on the first press, not with the screen.
    property Menu menu: null

    objectName: "categoryFilterMenu"
    padding: 0
    leftPadding: 8
    contentItem: Row {
        spacing: 4
        FilterEntryRow {
            anchors.verticalCenter: parent.verticalCenter
            entry: root.current
            countVisible: false
            nameObjectName: "homeTitle"
            nameWidth: root.nameWidth
        }
        IconLabel {
            anchors.verticalCenter: parent.verticalCenter
            code: Icons.dropDown
            color: Theme.onSurfaceVariant
        }
    }
    onClicked: {
        if (!root.menu)
            root.menu = filterMenu.createObject(root)
        root.menu.open()
    }

    Component {
        id: filterMenu
        Menu {
            id: menu
            objectName: "categoryFilterPopup"
            // As wide as its longest name and count, within the window: a narrow menu cut long names to the
            // same few letters.
            property real widestLabel: 0

            parent: root
            // Under the button, from its start (its right edge in a right-to-left language).
            x: root.mirrored ? root.width - menu.width : 0
            y: root.height
            width: Math.min(Math.max(implicitWidth, menu.widestLabel + 92),
                            (root.Window.window ? root.Window.window.width : implicitWidth) - 16)
            onAboutToShow: menu.widestLabel = 0

            // The entries are made each time the menu opens, in the list's order: a menu puts an entry that a
            // repeater adds later at its end, so a category made meanwhile would come after the others.
            Repeater {
                model: menu.visible ? root.homeState.filter.entries : null
                delegate: MenuItem {
                    id: item
                    required property int value
                    required property string kind
                    required property string name
                    required property int iconCode
                    required property int rgb
                    required property int count
                    objectName: "filterEntry_" + item.value
                    implicitHeight: 48
                    topInset: 0
                    contentItem: Column {
                        spacing: 0
                        Rectangle {
                            visible: item.kind === "trash"
                            width: parent.width
                            height: 1
                            color: Theme.outlineVariant
                        }
                        FilterEntryRow {
                            // As wide as the entry, so that a right-to-left row begins at its right edge.
                            width: parent.width
                            height: 46
                            onLabelWidthChanged: menu.widestLabel = Math.max(menu.widestLabel, labelWidth)
                            Component.onCompleted: menu.widestLabel = Math.max(menu.widestLabel, labelWidth)
                            entry: ({ value: item.value, kind: item.kind, name: item.name, icon: item.iconCode,
                                      color: item.rgb, count: item.count })
                            nameWidth: Math.max(0, menu.width - 92)
                            countVisible: root.homeState.promptsLoaded
                        }
                    }
                    onTriggered: root.homeState.filter.chooseFilter(item.value)
                }
            }
        }
    }
}
