/*
 * Merges incoming statuses so that sync history survives a status that lacks it, and blocks schema
 * changes while a connection is live.
 */
#include "syncconnectionmanager.h"

void SyncConnectionManager::setSyncStatus(const SyncStatus &status)
{
    if (status == m_status)
        return;
    SyncStatus merged = status;
    if (!merged.lastSyncedAt)
        merged.lastSyncedAt = m_status.lastSyncedAt;
    // A sync time proves that a sync happened; without one, an earlier hasSynced is kept rather
    // than cleared.
    if (status.lastSyncedAt)
        merged.hasSynced = true;
    else if (!status.hasSynced)
        merged.hasSynced = m_status.hasSynced;
    if (merged == m_status)
        return;
    m_status = merged;
    emit statusChanged(m_status);
}

void SyncConnectionManager::assertNotConnected() const
{
    if (m_liveConnection)
        throw StateError(QStringLiteral("Cannot update schema while connected"));
}
