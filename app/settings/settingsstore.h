#pragma once
// The settings as the preferences store keeps them: one key per field of
// `SettingsState`, its stored type and its default. Readers never write and
// never fail: an absent key, or one of another type, gives the default; an
// unknown theme name gives system; an unknown locale tag gives none.

#include "core/applocale.h"
#include "settings/settingsstate.h"

#include <QLatin1String>
#include <QStringList>

#include <optional>

class PreferencesService;

namespace settingskeys {
inline constexpr QLatin1String kThemeMode("theme_mode");
inline constexpr QLatin1String kPrimaryColor("primary_color");
inline constexpr QLatin1String kLocale("locale");
inline constexpr QLatin1String kAutostart("autostart");
inline constexpr QLatin1String kKeepOnTop("keep_on_top");
inline constexpr QLatin1String kWindowSide("window_side");
inline constexpr QLatin1String kEdgeTrigger("edge_trigger");
inline constexpr QLatin1String kSlideAnimation("slide_animation");
inline constexpr QLatin1String kShowHideHotkey("show_hide_hotkey");
inline constexpr QLatin1String kNewOnTop("new_on_top");
inline constexpr QLatin1String kExpandDef("expand_def");
inline constexpr QLatin1String kRememberInputs("remember_inputs");
inline constexpr QLatin1String kHideTopBarOnScroll("hide_top_bar_on_scroll");
inline constexpr QLatin1String kHideBottomBarOnScroll("hide_bottom_bar_on_scroll");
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
bool readAutostart(const PreferencesService &prefs);
bool readKeepOnTop(const PreferencesService &prefs);
// Absent: the right edge, unless the interface language is written right to left.
bool readWindowOnRight(const PreferencesService &prefs, AppLocale appLocale);
bool readEdgeTrigger(const PreferencesService &prefs);
bool readSlideAnimation(const PreferencesService &prefs);
QString readShowHideHotkey(const PreferencesService &prefs);
bool readNewOnTop(const PreferencesService &prefs);
bool readExpandDef(const PreferencesService &prefs);
bool readRememberInputs(const PreferencesService &prefs);
bool readHideTopBarOnScroll(const PreferencesService &prefs);
bool readHideBottomBarOnScroll(const PreferencesService &prefs);
QStringList loadAiEngines(const PreferencesService &prefs);

// Every field by its reader; appLocale is the interface locale in effect.
SettingsState loadSettingsState(const PreferencesService &prefs, AppLocale appLocale);

// The languages whose panel docks on the left by default.
bool isRightToLeftLanguage(QStringView languageCode);
