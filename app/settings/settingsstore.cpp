/*
 * Reads the settings record from the preferences, one reader per kind of field, each supplying its
 * own default. loadSettingsState runs them all; the interface locale it is given matters only for
 * the panel's side.
 */
#include "settingsstore.h"

#include "settings/aienginenames.h"
#include "core/preferencesservice.h"

QString defaultShowHideHotkeyJson()
{
    return QStringLiteral(R"({"usageCode":%1,"modifiers":["control","shift"]})").arg(kDefaultHotkeyUsageCode);
}

ThemeMode readThemeMode(const PreferencesService &prefs)
{
    const auto name = prefs.getString(settingskeys::kThemeMode);
    return name ? themeModeFromName(*name).value_or(ThemeMode::system) : ThemeMode::system;
}

std::optional<quint32> readPrimaryColor(const PreferencesService &prefs)
{
    const auto value = prefs.getInt(settingskeys::kPrimaryColor);
    if (!value)
        return std::nullopt;
    // Keeps the low 32 bits, so a colour stored as a negative number survives: -1 becomes
    // 0xFFFFFFFF.
    return quint32(*value & 0xFFFFFFFFLL);
}

std::optional<AppLocale> readLocale(const PreferencesService &prefs)
{
    const auto tag = prefs.getString(settingskeys::kLocale);
    if (!tag)
        return std::nullopt;
    // Only an exact tag of a known locale counts; no nearest match is tried.
    for (AppLocale locale : allAppLocales()) {
        if (appLocaleTag(locale) == *tag)
            return locale;
    }
    return std::nullopt;
}

bool readSwitch(const PreferencesService &prefs, const SwitchSetting &row)
{
    return prefs.getBool(row.key).value_or(row.fallback);
}

bool isRightToLeftLanguage(QStringView languageCode)
{
    return languageCode == u"ar" || languageCode == u"fa" || languageCode == u"he" || languageCode == u"ur";
}

bool readWindowOnRight(const PreferencesService &prefs, AppLocale appLocale)
{
    // A stored side wins over the language. The row's own default is not used here, because it is
    // the right edge for every language.
    if (const auto stored = prefs.getBool(switchSetting(&SettingsState::windowOnRight).key))
        return *stored;
    // Only the part before the first hyphen decides: a tag "ar-EG" gives "ar", so the result is
    // false, the left edge.
    return !isRightToLeftLanguage(appLocaleTag(appLocale).section(u'-', 0, 0));
}

QString readShowHideHotkey(const PreferencesService &prefs)
{
    return prefs.getString(settingskeys::kShowHideHotkey).value_or(defaultShowHideHotkeyJson());
}

QStringList loadAiEngines(const PreferencesService &prefs)
{
    // The defaults stand in only when no list is read, and they pass through the same normalizing
    // as a stored list.
    return normalizeAiEngineNames(prefs.getStringList(settingskeys::kAiEngines).value_or(defaultAiEngineNames()));
}

SettingsState loadSettingsState(const PreferencesService &prefs, AppLocale appLocale)
{
    SettingsState s;
    s.themeMode = readThemeMode(prefs);
    s.primaryColor = readPrimaryColor(prefs);
    s.locale = readLocale(prefs);
    for (const SwitchSetting &row : kSwitchSettings)
        s.*row.member = readSwitch(prefs, row);
    // Must follow the loop, which has just set this switch with the table's fixed default.
    s.windowOnRight = readWindowOnRight(prefs, appLocale);
    s.showHideHotkey = readShowHideHotkey(prefs);
    s.aiEngines = loadAiEngines(prefs);
    return s;
}
