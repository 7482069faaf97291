#pragma once
// One SQLite connection of our own SQLite build. Statements are prepared
// once and cached; every value is bound, never spliced into SQL. After each
// committed write the connection reports the tables written (as SQLite names
// them, so the sync core's internal tables appear under their own names) to
// its commit listener.
//
// A connection belongs to the thread that uses it; nothing here locks.

#include "sync/sqlvalue.h"

#include <QByteArray>
#include <QSet>
#include <QVarLengthArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

struct SqliteOpenOptions {
    bool readOnly = false;
    int busyTimeoutMs = 30000;
    qint64 journalSizeLimit = 6291456;
    bool wal = true;
    bool synchronousNormal = true;
    bool recursiveTriggers = true;
};

class SqliteConnection {
public:
    using CommitListener = std::function<void(const QSet<QString> &tables)>;

    // Opens (creating unless read-only) the file and applies the options.
    // Throws SqliteException on failure.
    static std::unique_ptr<SqliteConnection> open(const QString &path, const SqliteOpenOptions &options = {});
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Runs one statement; returns sqlite3_changes() after it.
    int execute(const QString &sql, const SqlParams &params = {});
    SqlRows query(const QString &sql, const SqlParams &params = {});
    std::optional<SqlRow> queryOne(const QString &sql, const SqlParams &params = {});
    // True when the query gives at least one row; reads no values.
    bool hasRow(const QString &sql, const SqlParams &params = {});
    // Runs SQL text that may hold several statements and no parameters.
    void executeScript(const QString &sql);

    bool inTransaction() const;
    std::int64_t lastInsertRowId() const;
    bool isReadOnly() const { return m_readOnly; }
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    void setCommitListener(CommitListener listener) { m_commitListener = std::move(listener); }

    // Drops cached statements (for example before a schema change).
    void clearStatementCache();

private:
    SqliteConnection(sqlite3 *db, QString path, bool readOnly);
    sqlite3_stmt *prepare(const QString &sql);
    // Text values bound to a statement, alive until it is reset.
    using BoundTexts = QVarLengthArray<QByteArray, 16>;
    void bind(sqlite3_stmt *stmt, const SqlParams &params, const QString &sql, BoundTexts &texts);
    [[noreturn]] void fail(int rc, const QString &sql) const;
    void afterStatement();

    static void onUpdate(void *self, int op, const char *db, const char *table, long long rowid);
    static int onCommit(void *self);
    static void onRollback(void *self);

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    QHash<QString, sqlite3_stmt *> m_statements;
    QSet<QString> m_written;   // tables written in the open transaction
    QSet<QString> m_committed; // tables of commits not yet reported
    CommitListener m_commitListener;
};
