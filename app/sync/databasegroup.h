#pragma once
// What all sync database objects on one file share within the process: how
// many were created, and the connection, "sync" and "crud" locks.

#include "sync/mutex.h"

#include <QString>

#include <memory>

struct DatabaseGroup {
    int instanceCount = 0;
    Mutex connectionLock;
    Mutex syncLock;
    Mutex crudLock;
};

// The group of the path, created on first use; increases its count by one.
// Main thread only.
std::shared_ptr<DatabaseGroup> acquireDatabaseGroup(const QString &path);
