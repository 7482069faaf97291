#include "powersyncservice.h"

PowerSyncService::PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent)
    : QObject(parent), m_database(database), m_preferences(preferences)
{
}
