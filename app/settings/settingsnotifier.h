#pragma once
// The holder of the settings record that every screen reads: built once from
// the preferences store, then changed only through `changeSetting`, which
// writes the preference first and publishes the changed copy only when the
// write went through. Observers get the previous and the next record and are
// told only when the two differ.

#include "settings/settingssource.h"

#include <QJsonValue>

class PreferencesService;

class SettingsNotifier : public SettingsSource {
    Q_OBJECT
public:
    // Loads the record; appLocale is the interface locale in effect (the
    // panel side's default follows its writing direction).
    SettingsNotifier(PreferencesService &prefs, AppLocale appLocale, QObject *parent = nullptr);

    SettingsState current() const override { return m_state; }
    PreferencesService &preferences() const { return m_prefs; }

    // Replaces the record; announces it when it differs from the current one.
    void publishSettings(const SettingsState &next);
    // Writes one preference (a null value removes it), then publishes next.
    // A failed write throws and publishes nothing.
    void changeSetting(const QString &key, const QJsonValue &value, const SettingsState &next);

private:
    PreferencesService &m_prefs;
    SettingsState m_state;
};
