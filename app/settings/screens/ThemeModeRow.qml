import QtQuick
import Brindlewick

// The theme: three toggles in the order light, system, dark; a press on the
// row moves to the next mode.
SettingsTile {
    id: root

    required property SettingsScreenState screenState
    readonly property var labels: [Texts.settings.themeMode.themeModeSystem, Texts.settings.themeMode.themeModeLight,
                                   Texts.settings.themeMode.themeModeDark]

    iconCode: Icons.theme
    title: Texts.settings.theme
    subtitle: root.labels[root.screenState.appearance.themeMode]
    onClicked: root.screenState.appearance.cycleThemeMode()

    Row {
        spacing: 4
        SegmentButton {
            objectName: "themeLight"
            iconCode: Icons.themeLight
            tip: Texts.settings.themeMode.themeModeLight
            selected: root.screenState.appearance.themeMode === SettingsScreenState.LightTheme
            onClicked: root.screenState.appearance.setThemeMode(SettingsScreenState.LightTheme)
        }
        SegmentButton {
            objectName: "themeSystem"
            iconCode: Icons.mdiThemeSystem
            mdiIcon: true
            tip: Texts.settings.themeMode.themeModeSystem
            selected: root.screenState.appearance.themeMode === SettingsScreenState.SystemTheme
            onClicked: root.screenState.appearance.setThemeMode(SettingsScreenState.SystemTheme)
        }
        SegmentButton {
            objectName: "themeDark"
            iconCode: Icons.themeDark
            tip: Texts.settings.themeMode.themeModeDark
            selected: root.screenState.appearance.themeMode === SettingsScreenState.DarkTheme
            onClicked: root.screenState.appearance.setThemeMode(SettingsScreenState.DarkTheme)
        }
    }
}
