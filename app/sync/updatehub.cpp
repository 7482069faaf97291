#include "updatehub.h"

#include <QHash>
#include <QMetaObject>

#include <mutex>

std::shared_ptr<UpdateHub> UpdateHub::forPath(const QString &path)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<UpdateHub>> hubs;
    std::lock_guard guard(mutex);
    auto &hub = hubs[path];
    if (!hub)
        hub = std::make_shared<UpdateHub>();
    return hub;
}

void UpdateHub::post(const QSet<QString> &tables)
{
    if (tables.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, tables] {
            const UpdateNotification raw = UpdateNotification::raw(tables);
            emit rawNotice(raw);
            const UpdateNotification mapped = raw.toMapped();
            if (!mapped.isEmpty())
                emit mappedNotice(mapped);
        },
        Qt::QueuedConnection);
}
