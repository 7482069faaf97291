import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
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
    Connections {
        target: state.libraryData
        function onFileDialogRequested(save, suggestedName) {
            jsonDialog.ask(save, suggestedName)
        }
    }

    // The save and open dialogs of Backup & Restore; every close answers the
    // state, so the action it waits in always ends.
    AppFileDialog {
        id: jsonDialog
        objectName: "jsonFileDialog"

        function ask(save, suggestedName) {
            jsonDialog.fileMode = save ? FileDialog.SaveFile : FileDialog.OpenFile
            // Only a new file gets the suffix: a desktop's chooser added it
            // to a chosen file's own name too ("x.json.json"), which then
            // could not be opened.
            jsonDialog.defaultSuffix = save ? "json" : ""
            jsonDialog.acceptLabel = save ? Texts.common.exportAction : Texts.common.importAction
            jsonDialog.currentFolder = state.libraryData.saveFolder
            if (save)
                jsonDialog.selectedFile = state.libraryData.saveFolder + "/" + encodeURIComponent(suggestedName)
            jsonDialog.open()
        }

        nameFilters: ["JSON (*.json)"]
        onAccepted: state.libraryData.answerFileDialog(jsonDialog.selectedFile)
        onRejected: state.libraryData.answerFileDialog("")
    }

    ColumnLayout {
        id: column
        y: root.topSpace
        x: 8
        width: Math.min(root.width - 16, 640)
        spacing: 8

        // The account and sync rows come with the sign-in screens, title and all.
        SettingsSectionCard {
            Layout.fillWidth: true
            visible: accountLoader.active
            Loader {
                id: accountLoader
                objectName: "settingsAccountSection"
                Layout.fillWidth: true
                active: state.account.accountSection.toString().length > 0
                source: state.account.accountSection
                onLoaded: item.screenState = state
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.promptsSection
            SettingsSwitchRow {
                objectName: "rememberInputs"
                iconCode: Icons.rememberInputs
                title: Texts.settings.rememberInputs
                isOn: state.switches.rememberInputs
                onFlipped: (value) => state.switches.rememberInputs = value
            }
            SettingsSwitchRow {
                objectName: "newOnTop"
                iconCode: Icons.mdiNewOnTop
                mdiIcon: true
                title: Texts.settings.newItemsAtTop
                isOn: state.switches.newOnTop
                onFlipped: (value) => state.switches.newOnTop = value
            }
            SettingsSwitchRow {
                objectName: "expandDef"
                iconCode: Icons.expandByDefault
                title: Texts.settings.expandByDefault
                isOn: state.switches.expandDef
                onFlipped: (value) => state.switches.expandDef = value
            }
            SettingsTile {
                objectName: "addSamplePrompts"
                visible: state.samplesAvailable
                iconCode: Icons.samplePrompts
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
                objectName: "exportData"
                iconCode: Icons.exportData
                minimumHeight: 60
                title: Texts.data.exportDataTitle
                subtitle: Texts.data.exportDataHint
                enabled: !state.libraryData.busy
                onClicked: state.libraryData.exportData()
            }
            SettingsTile {
                objectName: "importData"
                iconCode: Icons.importData
                minimumHeight: 60
                title: Texts.data.importDataTitle
                subtitle: Texts.data.importDataHint
                enabled: !state.libraryData.busy
                onClicked: state.libraryData.importData()
            }
            SettingsTile {
                objectName: "deleteAllData"
                iconCode: Icons.deleteAllData
                minimumHeight: 60
                tint: Theme.error
                title: Texts.deleteData.deleteAllData
                enabled: !state.libraryData.busy
                onClicked: state.libraryData.deleteData()
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.colorsAndUiSection
            SettingsTile {
                objectName: "languageTile"
                iconCode: Icons.language
                title: Texts.settings.language
                subtitle: state.language.languageName
                onClicked: state.language.openLanguageDialog()
            }
            ThemeModeRow {
                objectName: "themeTile"
                screenState: state
            }
            SettingsTile {
                objectName: "accentTile"
                iconCode: Icons.accentColor
                title: Texts.settings.accentColor
                subtitle: state.appearance.accentScheme === "dynamic" ? Texts.settings.colorScheme.colorSchemeDynamic
                          : state.appearance.accentScheme === "default" ? Texts.settings.colorScheme.colorSchemeDefault
                          : Texts.settings.colorScheme.colorSchemeCustom
                onClicked: state.appearance.openAccentDialog()
                Rectangle {
                    objectName: "accentSwatch"
                    width: 40
                    height: 40
                    radius: 20
                    color: state.appearance.accentInEffect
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
                iconCode: Icons.mdiSlide
                mdiIcon: true
                title: Texts.desktop.animateSliding
                isOn: state.switches.slideAnimation
                onFlipped: (value) => state.switches.slideAnimation = value
            }
            SettingsSwitchRow {
                objectName: "edgeTrigger"
                visible: state.isDesktop
                iconCode: Icons.mdiEdgeTrigger
                mdiIcon: true
                title: Texts.desktop.showAtScreenEdge
                // Through XWayland the pointer is seen only over X11 windows.
                subtitle: state.summoning.edgeOverX11Only ? Texts.desktop.edgeOnlyOverX11Windows : ""
                isOn: state.switches.edgeTrigger
                onFlipped: (value) => state.switches.edgeTrigger = value
            }
            SettingsSwitchRow {
                objectName: "hideTopBar"
                iconCode: Icons.hideTopBar
                title: Texts.settings.hideTopBarOnScroll
                isOn: state.switches.hideTopBarOnScroll
                onFlipped: (value) => state.switches.hideTopBarOnScroll = value
            }
            SettingsSwitchRow {
                objectName: "hideBottomBar"
                iconCode: Icons.hideBottomBar
                title: Texts.settings.hideBottomBarOnScroll
                isOn: state.switches.hideBottomBarOnScroll
                onFlipped: (value) => state.switches.hideBottomBarOnScroll = value
            }
        }

        SettingsSectionCard {
            objectName: "hotkeysSection"
            Layout.fillWidth: true
            visible: state.isDesktop
            title: Texts.settings.hotkeysSection
            // The key the app takes (an X11 grab), or asks the desktop's portal for: the portal's own
            // trigger, once it reports one, is what works.
            SettingsTile {
                id: hotkeyTile
                objectName: "hotkeyTile"
                readonly property bool byDesktop: state.summoning.hotkeyWay === SessionSummoning.DesktopPortal
                                                  && state.summoning.portalTrigger.length > 0
                visible: state.summoning.hotkeyWay !== SessionSummoning.BindCommand
                iconCode: Icons.hotkey
                minimumHeight: 60
                title: Texts.tray.showApp
                subtitle: byDesktop ? Texts.format(Texts.desktop.hotkeySetByDesktop,
                                                   { trigger: "\u2066" + state.summoning.portalTrigger + "\u2069" }) : ""
                onClicked: state.desktop.editHotkey(hotkeyTile.title)
                KeyCaps {
                    objectName: "hotkeyCaps"
                    visible: !hotkeyTile.byDesktop
                    caps: state.desktop.hotkeyCaps
                }
            }
            // A desktop that lets no app take a key everywhere: the user binds the toggle command there.
            SettingsTile {
                objectName: "hotkeyCommand"
                visible: state.summoning.hotkeyWay === SessionSummoning.BindCommand
                iconCode: Icons.hotkey
                minimumHeight: 60
                title: Texts.tray.showApp
                subtitle: Texts.format(Texts.desktop.hotkeyBindCommand, { command: "\u2066" + state.summoning.toggleCommand + "\u2069" })
                onClicked: state.summoning.copyToggleCommand()
                Button {
                    objectName: "copyToggleCommand"
                    text: Texts.common.copyAction
                    onClicked: state.summoning.copyToggleCommand()
                }
            }
        }

        SettingsSectionCard {
            Layout.fillWidth: true
            title: Texts.settings.applicationSection
            SettingsSwitchRow {
                objectName: "autostart"
                visible: state.isDesktop
                iconCode: Icons.startAtLogin
                title: Texts.desktop.startAutomatically
                isOn: state.switches.autostart
                onFlipped: (value) => state.switches.autostart = value
            }
            SettingsTile {
                objectName: "sendFeedback"
                iconCode: Icons.mdiFeedback
                mdiIcon: true
                title: Texts.about.sendFeedback
                onClicked: OutsideLinks.open(state.storePageUrl)
            }
            SettingsTile {
                objectName: "homepage"
                iconCode: Icons.mdiHomepage
                mdiIcon: true
                title: Texts.about.homepage
                onClicked: OutsideLinks.open(state.homepageUrl)
            }
            SettingsTile {
                objectName: "aboutTile"
                iconCode: Icons.about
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
