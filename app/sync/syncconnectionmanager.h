#pragma once
// The main thread's view of the sync client: the current status, its change
// signal, and whether a sync connection is live. Statuses from the worker are
// merged here so that a status without a sync time keeps the last one.

#include "sync/syncstatus.h"

#include <QObject>

class SyncConnectionManager : public QObject {
    Q_OBJECT
public:
    explicit SyncConnectionManager(QObject *parent = nullptr) : QObject(parent) {}

    const SyncStatus &currentStatus() const { return m_status; }
    // Merges and adopts a status; announces it only when it changed.
    void setSyncStatus(const SyncStatus &status);

    bool hasLiveConnection() const { return m_liveConnection; }
    void setLiveConnection(bool live) { m_liveConnection = live; }
    // Throws StateError "Cannot update schema while connected".
    void assertNotConnected() const;

signals:
    void statusChanged(const SyncStatus &status);

private:
    SyncStatus m_status;
    bool m_liveConnection = false;
};
