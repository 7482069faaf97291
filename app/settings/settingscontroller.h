#pragma once
// The setters behind the settings screen and its dialogs. Each one writes its
// preference and waits for the write, then publishes the record with that
// one field changed, then applies the change (desktop effects, the interface
// language). A write that fails throws before anything is published or
// applied, so the record, the screens and the desktop stay as they were.
//
// The language is no exception: the preference is written first and the
// interface switches after it, so a choice that could not be stored neither
// shows nor half-applies; a switch that fails puts the old preference back.
//
// Main thread only. Setters are not serialised: each publishes a copy of the
// record taken when its own write completed.

#include "core/applocale.h"
#include "settings/settingsstate.h"

#include <QObject>
#include <QPointer>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#include <chrono>
#endif

#include <memory>
#include <optional>

class SettingsEffects;
class SettingsNotifier;
class TranslationRegistry;

class SettingsController : public QObject {
    Q_OBJECT
public:
    // The opaque teal the app starts with and the colour reset offers.
    static constexpr quint32 kDefaultPrimaryColor = 0xFF0097A7;
    static constexpr std::chrono::milliseconds kThemeChromeDelay{500};

    SettingsController(SettingsNotifier &settings, TranslationRegistry &registry, QObject *parent = nullptr);
    ~SettingsController() override;

    // The desktop's effects; null restores the ones that do nothing.
    void setEffects(std::shared_ptr<SettingsEffects> effects);
    SettingsEffects &effects() const { return *m_effects; }
    SettingsNotifier &settings() const { return m_settings; }
    SettingsState current() const;

    // Any switch (settingsstate.h): stores it, publishes it, then runs its
    // effect. False when the effect could not be applied (start at login that
    // the desktop could not follow); the setting stays stored and shown.
    // Choosing the side already set does nothing at all.
    QCoro::Task<bool> setSwitch(bool SettingsState::*member, bool value);
    // The same by the switch's name: setAutostart, setKeepOnTop, … (one per
    // row of the table).
#define BW_SWITCH_SETTER(field, Name, key, fallback, effect) \
    QCoro::Task<bool> set##Name(bool value) { return setSwitch(&SettingsState::field, value); }
    BW_SETTINGS_SWITCHES(BW_SWITCH_SETTER)
#undef BW_SWITCH_SETTER
    // The hot key's stored JSON (the desktop's hot-key record writes it); it
    // is registered again only while the caller is still there.
    QCoro::Task<void> setShowHideHotkey(QString hotkeyJson, QPointer<QObject> caller = {});
    QCoro::Task<void> setThemeMode(ThemeMode mode);
    // Nothing removes the choice (the system accent colour is used again).
    QCoro::Task<void> setPrimaryColor(std::optional<quint32> color);
    // No colour chosen: chooses the default teal; a colour chosen: removes it.
    QCoro::Task<void> resetPrimaryColor();
    // Nothing follows the device language.
    QCoro::Task<void> setLocale(std::optional<AppLocale> locale);
    // The language chooser's pick: the locale, then the tray in the new
    // language (its failures are of no concern to the choice).
    QCoro::Task<void> chooseLanguage(std::optional<AppLocale> locale);
    // A pick from a language list outside the settings: the language the
    // device's own locale resolves to means following the device.
    QCoro::Task<void> chooseLanguageFromList(AppLocale locale);

private:
    QCoro::Task<bool> applySwitchEffect(SwitchEffect effect, bool value);

    SettingsNotifier &m_settings;
    TranslationRegistry &m_registry;
    std::shared_ptr<SettingsEffects> m_effects;
};
