#include "watchquery.h"

#include "core/coro.h"
#include "core/errors.h"
#include "data/appdatabase.h"

#include <QCoro/QCoroTask>

namespace db {

WatchQuery::WatchQuery(AppDatabase *db, QString sql, SqlParams params, QSet<QString> tables, QObject *parent)
    : QObject(parent), m_db(db), m_sql(std::move(sql)), m_params(std::move(params)), m_tables(std::move(tables))
{
    connect(db, &AppDatabase::tablesUpdated, this, [this](const QSet<QString> &changed) {
        if (m_active && changed.intersects(m_tables))
            run();
    });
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

void WatchQuery::stop() { m_active = false; }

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
    emit updated(rows);
}

} // namespace db
