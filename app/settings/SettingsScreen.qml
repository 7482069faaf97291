import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The settings: one scrolling column of titled sections. Every row shows the
// published settings and changes them through the screen's state.
Flickable {
    id: root

    property real topSpace: 64
    property real bottomSpace: 64
    readonly property SettingsScreenState screenState: state

    signal libraryChanged()

    objectName: "settingsScreen"
    contentHeight: column.implicitHeight + root.topSpace + root.bottomSpace
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    SettingsScreenState {
        id: state
        onLibraryChanged: root.libraryChanged()
    }

    ColumnLayout {
        id: column
        y: root.topSpace
        x: 8
        width: Math.min(root.width - 16, 640)
        spacing: 8

        Loader {
            objectName: "settingsAccountSection"
            Layout.fillWidth: true
            active: state.accountSection.toString().length > 0
            visible: active
            source: state.accountSection
            onLoaded: item.screenState = state
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.promptsSection
            SettingsSwitchRow {
                objectName: "rememberInputs"
                icon: Icons.rememberInputs
                title: Texts.settings.rememberInputs
                checked: state.rememberInputs
                onToggled: (value) => state.setRememberInputs(value)
            }
            SettingsSwitchRow {
                objectName: "newOnTop"
                icon: Icons.mdiNewOnTop
                mdiIcon: true
                title: Texts.settings.newItemsAtTop
                checked: state.newOnTop
                onToggled: (value) => state.setNewOnTop(value)
            }
            SettingsSwitchRow {
                objectName: "expandDef"
                icon: Icons.expandByDefault
                title: Texts.settings.expandByDefault
                checked: state.expandDef
                onToggled: (value) => state.setExpandDef(value)
            }
            SettingsTile {
                objectName: "addSamplePrompts"
                visible: state.samplesAvailable
                icon: Icons.samplePrompts
                mirrorIcon: true
                minimumHeight: 60
                title: Texts.sampleLibrary.addSamplePrompts
                onClicked: state.openSampleChooser()
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.data.backupAndRestore
            SettingsTile {
                objectName: "deleteAllData"
                icon: Icons.deleteAllData
                minimumHeight: 60
                tint: Theme.error
                title: Texts.deleteData.deleteAllData
                enabled: !state.busy
                onClicked: state.deleteData()
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.colorsAndUiSection
            SettingsTile {
                objectName: "languageTile"
                icon: Icons.language
                title: Texts.settings.language
                subtitle: state.languageName
                onClicked: state.openLanguageDialog()
            }
            ThemeModeRow {
                objectName: "themeTile"
                screenState: state
            }
            SettingsTile {
                objectName: "accentTile"
                icon: Icons.accentColor
                title: Texts.settings.accentColor
                subtitle: state.accentScheme === "dynamic" ? Texts.settings.colorScheme.colorSchemeDynamic
                          : state.accentScheme === "default" ? Texts.settings.colorScheme.colorSchemeDefault
                          : Texts.settings.colorScheme.colorSchemeCustom
                onClicked: state.openAccentDialog()
                Rectangle {
                    objectName: "accentSwatch"
                    width: 40
                    height: 40
                    radius: 20
                    color: state.accentInEffect
                    border.width: 1
                    border.color: Theme.withAlpha(Theme.outline, 0.2)
                    IconLabel {
                        anchors.centerIn: parent
                        code: Icons.check
                        size: 20
                        color: Theme.onPrimary
                    }
                }
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.appearanceSection
            PanelSideRow {
                objectName: "panelSide"
                visible: state.isDesktop
                screenState: state
            }
            SettingsSwitchRow {
                objectName: "slideAnimation"
                visible: state.isDesktop
                icon: Icons.mdiSlide
                mdiIcon: true
                title: Texts.desktop.animateSliding
                checked: state.slideAnimation
                onToggled: (value) => state.setSlideAnimation(value)
            }
            SettingsSwitchRow {
                objectName: "edgeTrigger"
                visible: state.isDesktop
                icon: Icons.mdiEdgeTrigger
                mdiIcon: true
                title: Texts.desktop.showAtScreenEdge
                checked: state.edgeTrigger
                onToggled: (value) => state.setEdgeTrigger(value)
            }
            SettingsSwitchRow {
                objectName: "hideTopBar"
                icon: Icons.hideTopBar
                title: Texts.settings.hideTopBarOnScroll
                checked: state.hideTopBarOnScroll
                onToggled: (value) => state.setHideTopBarOnScroll(value)
            }
            SettingsSwitchRow {
                objectName: "hideBottomBar"
                icon: Icons.hideBottomBar
                title: Texts.settings.hideBottomBarOnScroll
                checked: state.hideBottomBarOnScroll
                onToggled: (value) => state.setHideBottomBarOnScroll(value)
            }
        }

        SettingsSectionCard {
            objectName: "hotkeysSection"
            Layout.fillWidth: true
            visible: state.isDesktop
            title: Texts.settings.hotkeysSection
            SettingsTile {
                id: hotkeyTile
                objectName: "hotkeyTile"
                icon: Icons.hotkey
                minimumHeight: 60
                title: Texts.tray.showApp
                onClicked: state.editHotkey(hotkeyTile.title)
                KeyCaps {
                    objectName: "hotkeyCaps"
                    caps: state.hotkeyCaps
                }
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.applicationSection
            SettingsSwitchRow {
                objectName: "autostart"
                visible: state.isDesktop
                icon: Icons.startAtLogin
                title: Texts.desktop.startAutomatically
                checked: state.autostart
                onToggled: (value) => state.setAutostart(value)
            }
            SettingsTile {
                objectName: "sendFeedback"
                icon: Icons.mdiFeedback
                mdiIcon: true
                title: Texts.about.sendFeedback
                onClicked: Qt.openUrlExternally(state.storePageUrl)
            }
            SettingsTile {
                objectName: "homepage"
                icon: Icons.mdiHomepage
                mdiIcon: true
                title: Texts.about.homepage
                onClicked: Qt.openUrlExternally(state.homepageUrl)
            }
            SettingsTile {
                objectName: "aboutTile"
                icon: Icons.about
                minimumHeight: 60
                title: Texts.about.aboutSection
                onClicked: state.openAboutPage(Screen.devicePixelRatio)
                Label {
                    objectName: "versionLabel"
                    text: state.versionText
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
