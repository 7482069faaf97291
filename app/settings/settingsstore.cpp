#include "settingsstore.h"

#include "settings/aienginenames.h"
#include "core/preferencesservice.h"


namespace {

bool readBool(const PreferencesService &prefs, QLatin1String key, bool fallback)
{
    return prefs.getBool(key).value_or(fallback);
}

} // namespace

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
    return quint32(*value & 0xFFFFFFFFLL);
}

std::optional<AppLocale> readLocale(const PreferencesService &prefs)
{
    const auto tag = prefs.getString(settingskeys::kLocale);
    if (!tag)
        return std::nullopt;
    for (AppLocale locale : allAppLocales()) {
        if (appLocaleTag(locale) == *tag)
            return locale;
    }
    return std::nullopt;
}

bool readAutostart(const PreferencesService &prefs) { return readBool(prefs, settingskeys::kAutostart, true); }
bool readKeepOnTop(const PreferencesService &prefs) { return readBool(prefs, settingskeys::kKeepOnTop, false); }

bool isRightToLeftLanguage(QStringView languageCode)
{
    return languageCode == u"ar" || languageCode == u"fa" || languageCode == u"he" || languageCode == u"ur";
}

bool readWindowOnRight(const PreferencesService &prefs, AppLocale appLocale)
{
    if (const auto stored = prefs.getBool(settingskeys::kWindowSide))
        return *stored;
    return !isRightToLeftLanguage(appLocaleTag(appLocale).section(u'-', 0, 0));
}

bool readEdgeTrigger(const PreferencesService &prefs) { return readBool(prefs, settingskeys::kEdgeTrigger, false); }
bool readSlideAnimation(const PreferencesService &prefs)
{
    return readBool(prefs, settingskeys::kSlideAnimation, true);
}

QString readShowHideHotkey(const PreferencesService &prefs)
{
    return prefs.getString(settingskeys::kShowHideHotkey).value_or(defaultShowHideHotkeyJson());
}

bool readNewOnTop(const PreferencesService &prefs) { return readBool(prefs, settingskeys::kNewOnTop, true); }
bool readExpandDef(const PreferencesService &prefs) { return readBool(prefs, settingskeys::kExpandDef, true); }
bool readRememberInputs(const PreferencesService &prefs)
{
    return readBool(prefs, settingskeys::kRememberInputs, true);
}
bool readHideTopBarOnScroll(const PreferencesService &prefs)
{
    return readBool(prefs, settingskeys::kHideTopBarOnScroll, false);
}
bool readHideBottomBarOnScroll(const PreferencesService &prefs)
{
    return readBool(prefs, settingskeys::kHideBottomBarOnScroll, true);
}

QStringList loadAiEngines(const PreferencesService &prefs)
{
    return normalizeAiEngineNames(prefs.getStringList(settingskeys::kAiEngines).value_or(defaultAiEngineNames()));
}

SettingsState loadSettingsState(const PreferencesService &prefs, AppLocale appLocale)
{
    SettingsState s;
    s.themeMode = readThemeMode(prefs);
    s.primaryColor = readPrimaryColor(prefs);
    s.locale = readLocale(prefs);
    s.autostart = readAutostart(prefs);
    s.keepOnTop = readKeepOnTop(prefs);
    s.windowOnRight = readWindowOnRight(prefs, appLocale);
    s.edgeTrigger = readEdgeTrigger(prefs);
    s.slideAnimation = readSlideAnimation(prefs);
    s.showHideHotkey = readShowHideHotkey(prefs);
    s.newOnTop = readNewOnTop(prefs);
    s.expandDef = readExpandDef(prefs);
    s.rememberInputs = readRememberInputs(prefs);
    s.hideTopBarOnScroll = readHideTopBarOnScroll(prefs);
    s.hideBottomBarOnScroll = readHideBottomBarOnScroll(prefs);
    s.aiEngines = loadAiEngines(prefs);
    return s;
}
