/*
 * Keeps the current settings record and replaces it as a whole, so observers can compare two
 * complete states.
 */
#include "settingsnotifier.h"

#include "core/preferencesservice.h"
#include "settings/settingsstore.h"

SettingsNotifier::SettingsNotifier(PreferencesService &prefs, AppLocale appLocale, QObject *parent)
    : SettingsSource(parent), m_prefs(prefs), m_state(loadSettingsState(prefs, appLocale))
{
}

void SettingsNotifier::publishSettings(const SettingsState &next)
{
    if (next == m_state)
        return;
    // The record is replaced before the signal, so a slot that calls current() already gets the
    // new one.
    const SettingsState previous = m_state;
    m_state = next;
    emit settingsChanged(previous, next);
}

void SettingsNotifier::changeSetting(const QString &key, const QJsonValue &value, const SettingsState &next)
{
    m_prefs.update({{key, value}});
    publishSettings(next);
}
