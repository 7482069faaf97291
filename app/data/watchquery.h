#pragma once
// A query that runs once when started and again after every commit that
// touched one of its tables, delivering the whole result each time; or,
// given a keyed re-read, delivering after a commit that names the changed
// rows of its tables by id only those rows as they are now (rowsChanged:
// the keys that changed, and the rows among them the query still selects;
// a key without a row left the result). Commits without row ids, and the
// first run, still deliver the whole result.

#include "sync/sqlvalue.h"
#include "sync/tablechanges.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace db {

class AppDatabase;

class WatchQuery : public QObject {
    Q_OBJECT
public:
    WatchQuery(AppDatabase *db, QString sql, SqlParams params, QSet<QString> tables, QObject *parent = nullptr);

    // Opens the database when needed and delivers the first result.
    void start();
    void stop();
    // The query narrowed to a set of ids: params first, then the ids as
    // one JSON array of texts (for "... IN (SELECT value FROM json_each(?))").
    void setKeyedReread(QString sql, SqlParams params);
    bool isActive() const { return m_active; }
    const QSet<QString> &tables() const { return m_tables; }
    int runs() const { return m_runs; }

signals:
    void updated(const SqlRows &rows);
    void rowsChanged(const SqlRows &rows, const QSet<QString> &keys);
    void failed(const QString &error);

private:
    void run();
    void onCommitted(const TableChanges &changes);
    static QCoro::Task<void> openAndRun(QPointer<WatchQuery> self);

    QPointer<AppDatabase> m_db;
    QString m_sql;
    SqlParams m_params;
    QSet<QString> m_tables;
    QString m_keyedSql;
    SqlParams m_keyedParams;
    bool m_delivered = false; // a whole result went out since the start
    bool m_active = false;
    int m_runs = 0;
};

} // namespace db
