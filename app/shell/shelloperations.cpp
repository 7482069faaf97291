#include "shelloperations.h"

#include "account/powersyncservice.h"
#include "core/preferencesservice.h"
#include "settings/settingsstore.h"

#include <QUuid>

#include <algorithm>

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

model::PromptCategory newPromptCategory(const QString &name, qint64 color, qint64 icon)
{
    const QString id = newUuid();
    return model::PromptCategory{id, id, name, color, icon, std::nullopt};
}

bool hasLivePrompts(const QList<model::PromptEntry> &prompts)
{
    return std::any_of(prompts.begin(), prompts.end(), isOutsideTrash<model::PromptEntry>);
}

std::optional<double> readWindowWidth(const PreferencesService &prefs)
{
    return prefs.getDouble(settingskeys::kWindowWidth);
}
