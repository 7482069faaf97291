/*
 * Builds new category records with fresh ids and reads a stored preference, keeping no state of
 * its own.
 */
#include "shelloperations.h"

#include "account/powersyncservice.h"
#include "core/preferencesservice.h"
#include "settings/settingsstore.h"

#include <QUuid>

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

model::PromptCategory newPromptCategory(const QString &name, qint64 color, qint64 icon)
{
    // Generated once, because both id fields must carry the same value.
    const QString id = newUuid();
    return model::PromptCategory{id, id, name, color, icon, std::nullopt};
}

std::optional<double> readWindowWidth(const PreferencesService &prefs)
{
    return prefs.getDouble(settingskeys::kWindowWidth);
}
