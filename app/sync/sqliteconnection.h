#pragma once
// One SQLite connection of our own SQLite build. Statements are prepared
// once and cached; every value is bound, never spliced into SQL. After each
// committed write the connection reports the tables written (as SQLite names
// them, so the sync core's internal tables appear under their own names) to
// its commit listener, and for the sync core's data tables also the ids of
// the rows written, as long as a commit wrote few of them.
//
// A connection belongs to the thread that uses it; nothing here locks.

#include "sync/sqlvalue.h"
#include "sync/tablechanges.h"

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
    using CommitListener = std::function<void(const TableChanges &changes)>;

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

    // Defines the SQL function text_ref(X) on this connection: the reference of the text X as a text kept in
    // the source of that number (CompactText::keptElsewhere), so that a query can return a long text as a
    // few bytes that find it again.
    void defineTextReference(quint32 source);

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
    static void onPreUpdate(void *self, sqlite3 *db, int op, const char *schema, const char *table,
                            long long oldRowid, long long newRowid);
    // A table the open transaction wrote, as the hooks know it.
    struct SeenTable {
        QByteArray name;
        QString qualifiedName;
        bool listed = false; // in m_written.tables
        bool whole = false;  // in m_wholeTables
    };
    SeenTable &seenTable(const char *table);
    void noteRowId(SeenTable &seen, struct sqlite3_value *id);
    static int onCommit(void *self);
    static void onRollback(void *self);

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    QHash<QString, sqlite3_stmt *> m_statements;
    TableChanges m_written;   // what the open transaction wrote
    TableChanges m_committed; // commits not yet reported
    QSet<QString> m_wholeTables;  // tables of the open transaction that changed too much (or unkeyed) for ids
    QVarLengthArray<SeenTable, 8> m_seenTables; // of the open transaction
    qsizetype m_currentTable = -1;              // the table of the last row write
    CommitListener m_commitListener;
};
