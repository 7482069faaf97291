/*
 * Keeps one shared hub per path string and turns posted changes into queued signals on the hub's
 * thread.
 */
#include "updatehub.h"

#include <QHash>
#include <QMetaObject>

#include <mutex>

std::shared_ptr<UpdateHub> UpdateHub::forPath(const QString &path)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<UpdateHub>> hubs;
    std::lock_guard guard(mutex);
    // Keyed by the exact string: two spellings of one file's path give two hubs.
    auto &hub = hubs[path];
    if (!hub)
        hub = std::make_shared<UpdateHub>();
    return hub;
}

void UpdateHub::post(const TableChanges &changes)
{
    if (changes.isEmpty())
        return;
    // Queued even when called on the hub's own thread, so listeners never run inside post(). The
    // lambda carries its own copy of the changes.
    QMetaObject::invokeMethod(
        this,
        [this, changes] {
            const UpdateNotification raw(changes, UpdateNotification::Kind::raw);
            emit rawNotice(raw);
            const UpdateNotification mapped = raw.toMapped();
            if (!mapped.isEmpty())
                emit mappedNotice(mapped);
        },
        Qt::QueuedConnection);
}
