#pragma once
// The fifteen user settings as one value, held by the settings notifier,
// with its mapper (map form, decoding, copy with changes, hash, printing).
// The settings are stored key by key (settingsstore.h), not as this map.

#include "core/applocale.h"
#include "data/records.h"

#include <QStringList>

#include <optional>

enum class ThemeMode { system, light, dark };
QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(const QString &name);

struct SettingsState {
    ThemeMode themeMode = ThemeMode::system;
    std::optional<quint32> primaryColor;
    std::optional<AppLocale> locale;
    bool autostart = false;
    bool keepOnTop = false;
    bool windowOnRight = false;
    bool edgeTrigger = false;
    bool slideAnimation = true;
    QString showHideHotkey;
    bool newOnTop = true;
    bool expandDef = false;
    bool rememberInputs = true;
    bool hideTopBarOnScroll = false;
    bool hideBottomBarOnScroll = false;
    QStringList aiEngines;
    friend bool operator==(const SettingsState &, const SettingsState &) = default;
};

const Mapper<SettingsState> &settingsStateMapper();

BW_DECLARE_MAPPER(SettingsState)
