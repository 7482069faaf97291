#include "watchquery.h"

#include "core/coro.h"
#include "core/errors.h"
#include "data/appdatabase.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

namespace db {

WatchQuery::WatchQuery(AppDatabase *db, QString sql, SqlParams params, QSet<QString> tables, QObject *parent)
    : QObject(parent), m_db(db), m_sql(std::move(sql)), m_params(std::move(params)), m_tables(std::move(tables))
{
    connect(db, &AppDatabase::changesCommitted, this, &WatchQuery::onCommitted);
}

void WatchQuery::setKeyedReread(QString sql, SqlParams params)
{
    m_keyedSql = std::move(sql);
    m_keyedParams = std::move(params);
}

void WatchQuery::onCommitted(const TableChanges &changes)
{
    if (!m_active || !changes.tables.intersects(m_tables))
        return;
    if (m_keyedSql.isEmpty() || !m_delivered || !m_db || !m_db->isOpen())
        return run();
    QSet<QString> keys;
    for (const QString &table : m_tables) {
        if (!changes.tables.contains(table))
            continue;
        const QSet<QString> *ids = changes.rowIdsOf(table);
        if (!ids)
            return run();
        keys.unite(*ids);
    }
    ++m_runs;
    QJsonArray list;
    for (const QString &key : std::as_const(keys))
        list.append(key);
    SqlParams params = m_keyedParams;
    params.append(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    SqlRows rows;
    try {
        rows = m_db->select(m_keyedSql, params);
    } catch (...) {
        emit failed(describeCurrentException());
        return;
    }
    emit rowsChanged(rows, keys);
}

void WatchQuery::start()
{
    if (m_active)
        return;
    m_active = true;
    detachTask(QStringLiteral("WatchQuery.open"), openAndRun(this));
}

QCoro::Task<void> WatchQuery::openAndRun(QPointer<WatchQuery> self)
{
    try {
        auto open = self->m_db->ensureOpen();
        co_await std::move(open);
    } catch (...) {
        if (self)
            emit self->failed(describeCurrentException());
        co_return;
    }
    // The first result comes from the event loop even when the database is
    // already open, so a caller is never re-entered from start().
    if (self)
        QMetaObject::invokeMethod(self, [self] {
            if (self && self->m_active)
                self->run();
        }, Qt::QueuedConnection);
}

void WatchQuery::stop()
{
    m_active = false;
    m_delivered = false;
}

void WatchQuery::run()
{
    if (!m_db || !m_db->isOpen())
        return;
    ++m_runs;
    SqlRows rows;
    try {
        rows = m_db->select(m_sql, m_params);
    } catch (...) {
        emit failed(describeCurrentException());
        return;
    }
    m_delivered = true;
    emit updated(rows);
}

} // namespace db
