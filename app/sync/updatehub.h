#pragma once
// The change notices of one database file, for the whole process. Every
// connection on the file, the main thread's and the sync worker's alike,
// reports its commits here; the hub lives on the main thread and announces
// each commit there as a raw notice, after the writer's statement returned.

#include "sync/updatenotification.h"

#include <QObject>

#include <memory>

class UpdateHub : public QObject {
    Q_OBJECT
public:
    // The hub of a path; the first call must come from the main thread.
    static std::shared_ptr<UpdateHub> forPath(const QString &path);

    // Thread-safe: queues the notice for the hub's thread. Changed rows
    // named by id where known; the other tables may have changed anywhere.
    void post(const QSet<QString> &tables) { post(TableChanges{tables, {}}); }
    void post(const TableChanges &changes);

signals:
    void rawNotice(const UpdateNotification &notice);
    // The same notice mapped to app table names; empty ones are dropped.
    void mappedNotice(const UpdateNotification &notice);
};
