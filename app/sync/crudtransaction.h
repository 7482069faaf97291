#pragma once
// The operations of one local transaction, as the upload connector sends
// them. Completing it removes them (and everything queued before them) from
// the queue and records the write checkpoint, if one is given, so that
// downloads wait until the service has seen the upload.

#include "sync/crudentry.h"

#include <QCoro/QCoroTask>

#include <QList>

#include <optional>

class ConnectionPool;

class CrudTransaction {
public:
    CrudTransaction(ConnectionPool &pool, qint64 transactionId, QList<CrudEntry> entries);

    qint64 transactionId() const { return m_transactionId; }
    const QList<CrudEntry> &entries() const { return m_entries; }
    qint64 lastOpId() const { return m_entries.isEmpty() ? -1 : m_entries.last().opId(); }

    // In one write transaction: deletes the entries up to the last one and
    // sets the checkpoint marker (the checkpoint when given and the queue is
    // then empty, else "awaiting").
    QCoro::Task<void> complete(std::optional<QString> writeCheckpoint = std::nullopt) const;

    QString toString() const;

private:
    ConnectionPool *m_pool;
    qint64 m_transactionId;
    QList<CrudEntry> m_entries;
};
