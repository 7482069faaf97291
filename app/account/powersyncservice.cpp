#include "powersyncservice.h"

#include "core/log.h"
#include "core/logdetails.h"

PowerSyncService::PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent)
    : QObject(parent), m_database(database), m_preferences(preferences)
{}

void PowerSyncService::setSignedIn(bool signedIn)
{
    m_signedIn = signedIn;
    emit signedInChanges(signedIn);
    updateSyncEnabled();
}

void PowerSyncService::setSyncAllowed(bool allowed)
{
    m_syncAllowed = allowed;
    updateSyncEnabled();
}

void PowerSyncService::updateSyncEnabled()
{
    const bool enabled = syncFlagForUser();
    if (enabled == m_syncEnabled)
        return;
    m_syncEnabled = enabled;
    logging::logger(QStringLiteral("PowerSyncService"))
        .info(QStringLiteral("Sync enabled changed: ")
              + formatLogDetails({{QStringLiteral("enabled"), enabled},
                                  {QStringLiteral("signedIn"), m_signedIn},
                                  {QStringLiteral("syncAllowed"), m_syncAllowed}}));
    emit syncEnabledChanges(enabled);
}

void PowerSyncService::setRecentlyMergedIds(QSet<QString> categoryIds, QSet<QString> promptIds)
{
    m_mergedCategoryIds = std::move(categoryIds);
    m_mergedPromptIds = std::move(promptIds);
}
