#pragma once
// The settings as the preferences store keeps them: one key per field of
// `SettingsState`, its stored type and its default (for the switches, their
// rows in settingsstate.h). Readers never write and
// never fail: an absent key, or one of another type, gives the default; an
// unknown theme name gives system; an unknown locale tag gives none.

#include "core/applocale.h"
#include "settings/settingsstate.h"

#include <QLatin1String>
#include <QStringList>

#include <optional>

class PreferencesService;

// The keys of the settings other than the switches, and the window's width.
namespace settingskeys {
inline constexpr QLatin1String kThemeMode("theme_mode");
inline constexpr QLatin1String kPrimaryColor("primary_color");
inline constexpr QLatin1String kLocale("locale");
inline constexpr QLatin1String kShowHideHotkey("show_hide_hotkey");
inline constexpr QLatin1String kAiEngines("ai_engines");
inline constexpr QLatin1String kWindowWidth("window_width");
} // namespace settingskeys

// Ctrl+Shift+P: HID usage page 7, usage 0x13 (the P key).
inline constexpr int kDefaultHotkeyUsageCode = 458771;
// The compact JSON of the default hot-key record: {"usageCode":458771,"modifiers":["control","shift"]}.
QString defaultShowHideHotkeyJson();

ThemeMode readThemeMode(const PreferencesService &prefs);
std::optional<quint32> readPrimaryColor(const PreferencesService &prefs);
std::optional<AppLocale> readLocale(const PreferencesService &prefs);
// Absent: the right edge, unless the interface language is written right to left.
bool readWindowOnRight(const PreferencesService &prefs, AppLocale appLocale);
QString readShowHideHotkey(const PreferencesService &prefs);
QStringList loadAiEngines(const PreferencesService &prefs);

// A switch as stored; absent, or of another type, gives the row's default.
bool readSwitch(const PreferencesService &prefs, const SwitchSetting &row);
// Every field by its reader; appLocale is the interface locale in effect.
SettingsState loadSettingsState(const PreferencesService &prefs, AppLocale appLocale);

// The languages whose panel docks on the left by default.
bool isRightToLeftLanguage(QStringView languageCode);
