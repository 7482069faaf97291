#pragma once
// The worker's status: changes go to the mutable status, and every change
// that alters the published form is handed to the publisher (which sends it
// to the main thread). After close() nothing more is published. Worker
// thread only.

#include "sync/syncstatus.h"

#include <functional>

class SyncStatusHolder {
public:
    using Publisher = std::function<void(const SyncStatus &)>;

    explicit SyncStatusHolder(Publisher publisher) : m_publisher(std::move(publisher)) {}

    void update(const std::function<void(MutableSyncStatus &)> &change);
    const MutableSyncStatus &current() const { return m_status; }
    const SyncStatus &lastPublished() const { return m_published; }
    void close() { m_closed = true; }

private:
    MutableSyncStatus m_status;
    SyncStatus m_published;
    Publisher m_publisher;
    bool m_closed = false;
};
