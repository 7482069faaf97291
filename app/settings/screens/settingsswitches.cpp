/*
 * Sends each switch the screen flips through the owner's run() to the controller, and repeats the
 * owner's change signal so that the properties are read again.
 */
#include "settings/screens/settingsswitches.h"

#include "i18n/translationregistry.h"
#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/messagebars.h"

#include <QPointer>

SettingsSwitches::SettingsSwitches(SettingsScreenState &owner) : QObject(&owner), m_owner(owner), m_state(owner.state())
{
    connect(&owner, &SettingsScreenState::settingsChanged, this, &SettingsSwitches::settingsChanged);
}

void SettingsSwitches::setSwitch(bool SettingsState::*member, bool value)
{
    const SwitchSetting &row = switchSetting(member);
    const QPointer<SettingsScreenState> screen(&m_owner);
    // A false result means stored but not applied, and is reported here; a failed write throws
    // instead and is reported by run().
    m_owner.run(QLatin1String(row.field), [member, value, screen](SettingsController &c) -> QCoro::Task<void> {
        auto set = c.setSwitch(member, value);
        const bool applied = co_await std::move(set);
        // Only start at login reports that it could not follow.
        if (!applied && screen)
            MessageBars::instance()->showAppMessage(currentTranslations().desktop().failedToUpdateStartup());
    });
}
