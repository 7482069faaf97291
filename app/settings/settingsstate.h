#pragma once
// The fifteen user settings as one value, held by the settings notifier,
// with its mapper (map form, decoding, copy with changes, hash, printing).
// The settings are stored key by key (settingsstore.h), not as this map.
//
// The boolean settings ("switches") are one table, BW_SETTINGS_SWITCHES: a
// row per switch with its field (the record's member, its name in the map
// form and the settings screen's property), its preference key, its default
// and what a change does beyond the record (`SwitchEffect`). The record's
// members, the map form, hash and print, the store's reads, the controller's
// setter and the screen's properties are all built from it, so a new switch
// is its row here, its row on the screen and its text.

#include "core/applocale.h"
#include "data/records.h"

#include <QLatin1String>
#include <QStringList>

#include <optional>

enum class ThemeMode { system, light, dark };
QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(const QString &name);

// What a switch's change does after it is stored and published: nothing,
// start at login (which may report that it could not follow), docking the
// panel to the chosen side, or the screen-edge monitor.
enum class SwitchEffect { none, startAtLogin, dockToSide, edgeMonitor };

// field, its name in the controller's setter (set<Name>), preference key,
// default, effect. The panel's side (true: the right edge) defaults to the
// left edge for right-to-left languages instead (readWindowOnRight).
#define BW_SETTINGS_SWITCHES(X)                                                      \
    X(autostart, Autostart, "autostart", true, startAtLogin)                         \
    X(keepOnTop, KeepOnTop, "keep_on_top", false, none)                              \
    X(windowOnRight, WindowOnRight, "window_side", true, dockToSide)                 \
    X(edgeTrigger, EdgeTrigger, "edge_trigger", false, edgeMonitor)                  \
    X(slideAnimation, SlideAnimation, "slide_animation", true, none)                 \
    X(newOnTop, NewOnTop, "new_on_top", true, none)                                  \
    X(expandDef, ExpandDef, "expand_def", true, none)                                \
    X(rememberInputs, RememberInputs, "remember_inputs", true, none)                 \
    X(hideTopBarOnScroll, HideTopBarOnScroll, "hide_top_bar_on_scroll", false, none) \
    X(hideBottomBarOnScroll, HideBottomBarOnScroll, "hide_bottom_bar_on_scroll", true, none)

struct SettingsState {
    ThemeMode themeMode = ThemeMode::system;
    std::optional<quint32> primaryColor;
    std::optional<AppLocale> locale;
#define BW_SWITCH_MEMBER(field, Name, key, fallback, effect) bool field = fallback;
    BW_SETTINGS_SWITCHES(BW_SWITCH_MEMBER)
#undef BW_SWITCH_MEMBER
    QString showHideHotkey;
    QStringList aiEngines;
    friend bool operator==(const SettingsState &, const SettingsState &) = default;
};

// One row of the switches' table.
struct SwitchSetting {
    const char *field;
    QLatin1String key;
    bool SettingsState::*member;
    bool fallback;
    SwitchEffect effect;
};

inline constexpr SwitchSetting kSwitchSettings[] = {
#define BW_SWITCH_ROW(field, Name, key, fallback, effect) \
    {#field, QLatin1String(key), &SettingsState::field, fallback, SwitchEffect::effect},
    BW_SETTINGS_SWITCHES(BW_SWITCH_ROW)
#undef BW_SWITCH_ROW
};

// The row of a switch of the record.
const SwitchSetting &switchSetting(bool SettingsState::*member);

const Mapper<SettingsState> &settingsStateMapper();

BW_DECLARE_MAPPER(SettingsState)
