import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The bottom bar: the prompts and categories tabs, a gap for the main
// button, the settings tab and the account switch.
Item {
    id: root

    required property HomeScreenState homeState
    property real screenHeight: 800
    // Four entries around the main button's 48-wide gap.
    readonly property real entryWidth: (root.width - 48) / 4
    // The height of the row above each entry's label: a tab's icon, the
    // account's switch.
    readonly property real iconSlotHeight: 24

    implicitHeight: 56

    AccountStatusModel {
        id: account
        objectName: "homeAccountStatus"
    }

    TopBarBackdrop {
        anchors.fill: parent
        screenHeight: root.screenHeight
        verticalOffset: root.screenHeight - root.implicitHeight
    }

    component TabEntry: ItemDelegate {
        id: tab
        property int tabIndex: 0
        property int iconCode: 0
        property int filledIconCode: 0
        property string label
        readonly property bool current: root.homeState.currentTab === tab.tabIndex
        readonly property color tint: tab.current ? Theme.primary : Theme.withAlpha(Theme.onSurface, 0.64)

        Layout.preferredWidth: root.entryWidth
        Layout.fillHeight: true
        padding: 2
        // Reached by Tab like every other control (the app root rings it).
        focusPolicy: Qt.StrongFocus
        contentItem: Column {
            spacing: 0
            IconLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                height: root.iconSlotHeight
                code: tab.current ? tab.filledIconCode : tab.iconCode
                color: tab.tint
            }
            Label {
                objectName: tab.objectName + "Label"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tab.label
                font.pixelSize: 12
                color: tab.tint
                elide: Text.ElideRight
            }
        }
        onClicked: root.homeState.selectHomeTab(tab.tabIndex)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        TabEntry {
            objectName: "homeTab0"
            tabIndex: HomeScreenState.PromptsTab
            iconCode: Icons.promptsTab
            filledIconCode: Icons.promptsTabFilled
            label: Texts.library.prompts
        }
        TabEntry {
            objectName: "homeTab1"
            tabIndex: HomeScreenState.CategoriesTab
            iconCode: Icons.categoriesTab
            filledIconCode: Icons.categoriesTabFilled
            label: Texts.library.categories
        }
        Item {
            Layout.preferredWidth: 48
        }
        TabEntry {
            objectName: "homeTab2"
            tabIndex: HomeScreenState.SettingsTab
            iconCode: Icons.settingsTab
            filledIconCode: Icons.settingsTabFilled
            label: Texts.settings.settingsTitle
        }
        ItemDelegate {
            id: accountEntry
            objectName: "homeAccountEntry"
            Layout.preferredWidth: root.entryWidth
            Layout.fillHeight: true
            padding: 2
            contentItem: Column {
                spacing: 0
                // The switch takes the icons' place, so its label lines up
                // with the tabs' labels.
                Item {
                    width: parent.width
                    height: root.iconSlotHeight
                    Switch {
                        objectName: "homeAccountSwitch"
                        anchors.centerIn: parent
                        height: 30
                        scale: 0.8
                        checked: root.homeState.signedIn
                        onClicked: {
                            checked = Qt.binding(() => root.homeState.signedIn)
                            root.homeState.accountAction()
                        }
                    }
                }
                Label {
                    objectName: "homeAccountLabel"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.account.accountSection
                    font.pixelSize: 12
                    color: Theme.withAlpha(Theme.onSurface, 0.64)
                    elide: Text.ElideRight
                }
            }
            // Who is signed in, and the sync state, while someone is.
            ToolTip {
                objectName: "homeAccountTip"
                visible: accountEntry.hovered && account.signedIn
                contentItem: Column {
                    spacing: 4
                    Label {
                        text: account.signedInText
                        color: Theme.onInverseSurface
                    }
                    Row {
                        spacing: 6
                        IconLabel {
                            code: account.syncStatusIcon
                            size: 16
                            color: Theme.onInverseSurface
                        }
                        Label {
                            text: account.syncStatusText
                            color: Theme.onInverseSurface
                        }
                    }
                }
            }
            onClicked: root.homeState.accountAction()
        }
    }
}
