#pragma once
// A query that runs once when started and again after every commit that
// touched one of its tables, delivering the whole result each time.

#include "sync/sqlvalue.h"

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
    bool isActive() const { return m_active; }
    const QSet<QString> &tables() const { return m_tables; }
    int runs() const { return m_runs; }

signals:
    void updated(const SqlRows &rows);
    void failed(const QString &error);

private:
    void run();
    static QCoro::Task<void> openAndRun(QPointer<WatchQuery> self);

    QPointer<AppDatabase> m_db;
    QString m_sql;
    SqlParams m_params;
    QSet<QString> m_tables;
    bool m_active = false;
    int m_runs = 0;
};

} // namespace db
