/*
 * Applies each change, then publishes an immutable copy if it differs from the last and the holder
 * is open.
 */
#include "syncstatusholder.h"

void SyncStatusHolder::update(const std::function<void(MutableSyncStatus &)> &change)
{
    change(m_status);
    if (m_closed)
        return;
    SyncStatus next = toSyncStatus(m_status, false);
    if (next == m_published)
        return;
    m_published = next;
    m_publisher(m_published);
}
