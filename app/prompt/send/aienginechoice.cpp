/*
 * Switches one service on or off in the user's choice and passes the new list to the settings.
 */
#include "prompt/send/aienginechoice.h"

#include "settings/aienginenames.h"
#include "core/preferencesservice.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"

#include <QJsonArray>

namespace send {

QStringList toggledAiEngineNames(const QStringList &names, const QString &name, bool on)
{
    QStringList next = names;
    if (on) {
        // Switching on twice adds no duplicate; switching off removes all copies.
        if (!next.contains(name))
            next.append(name);
    } else {
        next.removeAll(name);
    }
    return next;
}

void toggleAiEngine(SettingsNotifier &settings, const QString &name, bool on)
{
    // The saved list and the one in the current state are toggled separately, and only the saved
    // one is normalized.
    const QStringList stored
        = normalizeAiEngineNames(toggledAiEngineNames(loadAiEngines(settings.preferences()), name, on));
    SettingsState next = settings.current();
    next.aiEngines = toggledAiEngineNames(next.aiEngines, name, on);
    settings.changeSetting(settingskeys::kAiEngines, QJsonArray::fromStringList(stored), next);
}

} // namespace send
