import QtQuick
import QtQuick.Controls
import Brindlewick

// The title of the prompts tab: the chosen filter (all prompts, a category
// or the trash) and a menu of all of them with their counts.
ToolButton {
    id: root

    required property HomeScreenState homeState
    readonly property var entries: root.homeState.filterEntries
    readonly property var current: {
        const wanted = root.homeState.filterIndex
        for (let i = 0; i < root.entries.length; ++i) {
            if (root.entries[i].value === wanted)
                return root.entries[i]
        }
        return root.entries.length > 0 ? root.entries[0] : ({})
    }
    // The menu's width less its end padding, the icon, the gaps and the count.
    readonly property real nameWidth: Math.max(0, root.width - 92)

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
    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "categoryFilterPopup"
        y: root.height

        Repeater {
            model: root.entries
            delegate: MenuItem {
                id: item
                required property var modelData
                required property int index
                objectName: "filterEntry_" + item.modelData.value
                implicitHeight: 48
                topInset: 0
                contentItem: Column {
                    spacing: 0
                    Rectangle {
                        visible: item.modelData.kind === "trash"
                        width: parent.width
                        height: 1
                        color: Theme.outlineVariant
                    }
                    FilterEntryRow {
                        height: 46
                        entry: item.modelData
                        nameWidth: Math.max(0, menu.width - 92)
                    }
                }
                onTriggered: root.homeState.chooseFilter(item.modelData.value)
            }
        }
    }
}
