/*
 * Runs SQL on one SQLite connection and tells a listener which tables and row ids were changed by
 * commits. A statement goes through prepare(), a cache keyed by the SQL text, then bind(),
 * stepping and a reset at the end of the block, and after that afterStatement(). While it steps,
 * SQLite calls the hooks: onPreUpdate() and onUpdate() gather into m_written, onCommit() moves
 * that to m_committed, and onRollback() drops it. The database is opened with NOMUTEX, so callers
 * must not use one connection from two threads at once.
 */
#include "sqliteconnection.h"

#include "core/compacttext.h"
#include "core/errors.h"
#include "splitwritevfs.h"

// Our SQLite is built with the pre-update hook (see third_party); its header declares it only with this.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <cstring>

namespace {
constexpr int kMaxCachedStatements = 200;

// The sync core keeps each table's rows in "ps_data__<name>" (or
// "ps_data_local__<name>" for local-only ones) with the row's id in the first column.
bool isKeyedTable(const char *table)
{
    // The counts 9 and 15 are the prefixes' lengths and must change with them. The first test does
    // not cover the local tables, whose ninth character is "l" and not "_".
    return std::strncmp(table, "ps_data__", 9) == 0 || std::strncmp(table, "ps_data_local__", 15) == 0;
}

// Makes a cached statement reusable on every way out of the block, exceptions included. Declare it
// after the BoundTexts, so that it is destroyed first: until the bindings are cleared, SQLite
// holds pointers into those bytes.
struct StatementReset {
    sqlite3_stmt *stmt;
    ~StatementReset()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
} // namespace

SqliteConnection::SqliteConnection(sqlite3 *db, QString path, bool readOnly)
    : m_db(db), m_path(std::move(path)), m_readOnly(readOnly)
{
    // The hooks get this object's address as their context, so it must not move while the
    // connection is open; open() hands it out in a unique_ptr.
    sqlite3_update_hook(m_db, &SqliteConnection::onUpdate, this);
    sqlite3_preupdate_hook(m_db, &SqliteConnection::onPreUpdate, this);
    sqlite3_commit_hook(m_db, &SqliteConnection::onCommit, this);
    sqlite3_rollback_hook(m_db, &SqliteConnection::onRollback, this);
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, const SqliteOpenOptions &options)
{
    // Has to come before sqlite3_open_v2, which is given no layer name and so takes the default of
    // that moment.
    registerSplitWriteVfs();
    sqlite3 *db = nullptr;
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                      | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, and the message lives in it, so it is
        // copied before the close. Without a handle there was no memory for one, and closing null
        // does nothing.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        throw SqliteException(rc, message);
    }
    // Codes carry their detail from here on, so comparing one with a primary code needs its low
    // byte: SQLITE_IOERR_READ is 266, and 266 & 255 is 10, SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, path, options.readOnly));
    c->executeScript(QStringLiteral("PRAGMA busy_timeout = %1").arg(options.busyTimeoutMs));
    if (!options.readOnly) {
        if (options.wal) {
            // Read back: a file system without shared memory keeps another mode.
            const auto mode = c->queryOne(QStringLiteral("PRAGMA journal_mode = WAL"));
            if (!mode || mode->at(0).toText().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                throw SqliteException(SQLITE_ERROR, QStringLiteral("Could not switch the database to WAL mode"));
        }
        c->executeScript(QStringLiteral("PRAGMA journal_size_limit = %1").arg(options.journalSizeLimit));
    }
    if (options.synchronousNormal)
        c->executeScript(QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (options.recursiveTriggers)
        c->executeScript(QStringLiteral("PRAGMA recursive_triggers = TRUE"));
    return c;
}

SqliteConnection::~SqliteConnection()
{
    // Must precede the close: with statements left, sqlite3_close_v2 would keep the connection
    // alive until the last one is finalized.
    clearStatementCache();
    sqlite3_close_v2(m_db);
}

void SqliteConnection::clearStatementCache()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

namespace {

// text_ref(X): NULL for NULL, else the reference of X as a text kept in the source whose number the
// function was defined with (CompactText::referenceBytes).
void textReference(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Text before byte count: this call converts the value to UTF-8, and the count then belongs to
    // that text. The integer 42 becomes "42" with 2 bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    // The source number itself travels as the pointer value, with no memory behind it, so the
    // function is registered without a destructor.
    const auto source = quint32(reinterpret_cast<quintptr>(sqlite3_user_data(context)));
    const QByteArray reference = CompactText::referenceBytes(CompactText::keyOfUtf8(QByteArrayView(text, bytes)), source);
    // SQLite copies the bytes, because the array ends with this call.
    sqlite3_result_blob(context, reference.constData(), int(reference.size()), SQLITE_TRANSIENT);
}

} // namespace

void SqliteConnection::defineTextReference(quint32 source)
{
    // Defining the name again replaces the earlier definition, so a connection has one source
    // number at a time.
    const int rc = sqlite3_create_function_v2(m_db, "text_ref", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              reinterpret_cast<void *>(quintptr(source)), textReference, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("text_ref"));
}

// Reads the connection's latest error, so call it before any other SQLite call on this connection
// can replace the message.
void SqliteConnection::fail(int rc, const QString &sql) const
{
    throw SqliteException(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
}

sqlite3_stmt *SqliteConnection::prepare(const QString &sql)
{
    // Equal text gives the same statement object, still owned by the cache, so two uses of it must
    // not overlap.
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. The null tail
    // pointer means that one statement is compiled from the text; scripts go through
    // executeScript().
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    // Text made of blanks or comments compiles without an error but gives no statement.
    if (!stmt)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
    // Emptied as a whole: with 200 texts cached, the next new one finalizes them all and becomes
    // the only entry. Do not keep a pointer from an earlier prepare() across this call.
    if (m_statements.size() >= kMaxCachedStatements)
        clearStatementCache();
    m_statements.insert(sql, stmt);
    return stmt;
}

void SqliteConnection::bind(sqlite3_stmt *stmt, const SqlParams &params, const QString &sql, BoundTexts &texts)
{
    // This is the highest parameter number, not the count of places: "?1" used twice takes one
    // value, a lone "?3" takes three.
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw SqliteException(SQLITE_RANGE,
                              QStringLiteral("%1 values for %2 parameters").arg(params.size()).arg(expected), sql);
    for (int i = 0; i < params.size(); ++i) {
        const SqlValue &v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // SQLite numbers parameters from 1, the list from 0.
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (v.isInteger()) {
            rc = sqlite3_bind_int64(stmt, i + 1, v.integer());
        } else if (v.isReal()) {
            rc = sqlite3_bind_double(stmt, i + 1, v.real());
        } else if (v.isText()) {
            // Kept by the caller until the statement is reset, so SQLite
            // need not copy it.
            texts.append(v.text().toUtf8());
            // Its characters live in the byte array's own heap block, which stays put when texts
            // grows.
            const QByteArray &u = texts.back();
            rc = sqlite3_bind_text64(stmt, i + 1, u.constData(), sqlite3_uint64(u.size()), SQLITE_STATIC,
                                     SQLITE_UTF8);
        } else {
            const QByteArray &b = v.blob();
            // Copied by SQLite, as nothing here keeps the blob until the reset.
            rc = sqlite3_bind_blob64(stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(rc, sql);
    }
}

// Copies the value out, because SQLite's text and blob pointers hold only until the next step or
// reset. The byte count is asked after the pointer, so that it fits the converted form.
static SqlValue columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return SqlValue(std::int64_t(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return SqlValue(QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return SqlValue(QByteArray(p, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return SqlValue();
    }
}

// Texts a column of a result repeats are kept once (the strings share their
// data): a list's rows mostly hold one user's id, a few categories' ids and
// devices, 100,000 copies each in a library of 100,000 prompts. A column
// remembers its first distinct texts, and stops once it shows more than a
// few (ids, titles and bodies differ in every row). A text equal to an
// earlier column of its own row (an origin that is the row's own id) is
// shared as well.
namespace {

class RepeatedTexts {
public:
    explicit RepeatedTexts(int columns) : m_columns(columns) {}

    // Call it right after each append: the last value's index is taken as its column. The value
    // stays equal; what may change is whose string data it uses.
    void share(QList<SqlValue> &values)
    {
        SqlValue &value = values.last();
        if (!value.isText() || value.text().isEmpty())
            return;
        const QString &text = value.text();
        const qsizetype column = values.size() - 1;
        Column &seen = m_columns[column];
        if (seen.open) {
            for (qsizetype i = seen.texts.size() - 1; i >= 0; --i) {
                if (seen.texts.at(i) == text) {
                    // text refers into value, so it must not be read after this assignment.
                    value = SqlValue(seen.texts.at(i));
                    return;
                }
            }
            // The 33rd distinct text is not kept and closes the column, so later rows skip the
            // search. An unmatched text still goes on to the comparison with its own row.
            if (seen.texts.size() < kDistinct)
                seen.texts.append(text);
            else
                seen.open = false;
        }
        for (qsizetype i = 0; i < column; ++i) {
            const SqlValue &earlier = values.at(i);
            if (earlier.isText() && earlier.text() == text) {
                value = earlier;
                return;
            }
        }
    }

private:
    static constexpr qsizetype kDistinct = 32;
    struct Column {
        QList<QString> texts;
        bool open = true;
    };
    QList<Column> m_columns;
};

} // namespace

int SqliteConnection::execute(const QString &sql, const SqlParams &params)
{
    sqlite3_stmt *stmt = prepare(sql);
    {
        BoundTexts texts;
        StatementReset reset{stmt};
        bind(stmt, params, sql, texts);
        int rc;
        // Rows are stepped over and dropped, so a statement that returns some still runs to its
        // end.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(rc, sql);
    }
    // After the block, so the statement is reset and its bindings are cleared before a listener
    // hears of the commit.
    afterStatement();
    // Rows written by triggers do not count, and a statement that is no insert, update or delete
    // leaves the previous count standing.
    return sqlite3_changes(m_db);
}

SqlRows SqliteConnection::query(const QString &sql, const SqlParams &params)
{
    sqlite3_stmt *stmt = prepare(sql);
    SqlRows rows;
    {
        BoundTexts texts;
        StatementReset reset{stmt};
        bind(stmt, params, sql, texts);
        const int n = sqlite3_column_count(stmt);
        auto columns = std::make_shared<QStringList>();
        columns->reserve(n);
        for (int i = 0; i < n; ++i)
            columns->append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        // One list of column names serves all rows of the result.
        std::shared_ptr<const QStringList> shared = columns;
        RepeatedTexts repeated(n);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QList<SqlValue> values;
            values.reserve(n);
            for (int i = 0; i < n; ++i) {
                values.append(columnValue(stmt, i));
                repeated.share(values);
            }
            rows.append(SqlRow(shared, std::move(values)));
        }
        if (rc != SQLITE_DONE)
            fail(rc, sql);
    }
    afterStatement();
    return rows;
}

std::optional<SqlRow> SqliteConnection::queryOne(const QString &sql, const SqlParams &params)
{
    // Reads the whole result to keep its first row; add a LIMIT for a large one, or use hasRow()
    // where existence is enough.
    SqlRows rows = query(sql, params);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

bool SqliteConnection::hasRow(const QString &sql, const SqlParams &params)
{
    sqlite3_stmt *stmt = prepare(sql);
    bool found = false;
    {
        BoundTexts texts;
        StatementReset reset{stmt};
        bind(stmt, params, sql, texts);
        // One step answers the question; the reset at the end of the block ends the statement with
        // its other rows unread.
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(rc, sql);
        found = rc == SQLITE_ROW;
    }
    afterStatement();
    return found;
}

void SqliteConnection::executeScript(const QString &sql)
{
    char *error = nullptr;
    const QByteArray text = sql.toUtf8();
    // Runs the statements in order and stops at the first that fails; without an enclosing
    // transaction, those before it keep their effect.
    const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteException(rc, message, sql);
    }
    afterStatement();
}

// Autocommit is off between BEGIN and its COMMIT or ROLLBACK. The implicit transaction of a single
// statement does not count as one here.
bool SqliteConnection::inTransaction() const { return !sqlite3_get_autocommit(m_db); }

std::int64_t SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

void SqliteConnection::afterStatement()
{
    // Reported once the connection is back in autocommit mode, i.e. after the
    // commit has really happened.
    if (m_committed.isEmpty() || inTransaction())
        return;
    // Emptied before the call, so a statement run by the listener does not report the same changes
    // again.
    TableChanges changes = std::exchange(m_committed, {});
    if (m_commitListener)
        m_commitListener(changes);
}

// Finds the table's record for this transaction or adds one. The table used last is tried first,
// so a run of rows in one table costs one comparison each. The reference holds until the next
// append to m_seenTables.
SqliteConnection::SeenTable &SqliteConnection::seenTable(const char *table)
{
    if (m_currentTable >= 0 && m_seenTables[m_currentTable].name == table)
        return m_seenTables[m_currentTable];
    for (qsizetype i = 0; i < m_seenTables.size(); ++i) {
        if (m_seenTables[i].name == table) {
            m_currentTable = i;
            return m_seenTables[i];
        }
    }
    SeenTable seen;
    seen.name = table;
    seen.qualifiedName = QString::fromUtf8(table);
    seen.whole = m_wholeTables.contains(seen.qualifiedName);
    m_seenTables.append(std::move(seen));
    m_currentTable = m_seenTables.size() - 1;
    return m_seenTables.last();
}

void SqliteConnection::onUpdate(void *self, int, const char *, const char *table, long long)
{
    auto *c = static_cast<SqliteConnection *>(self);
    // A write through a synced view goes to a few tables in turn, row after
    // row: each is listed once per transaction, not looked up per row.
    SeenTable &seen = c->seenTable(table);
    if (seen.listed)
        return;
    c->m_written.tables.insert(seen.qualifiedName);
    // Row ids are gathered for keyed tables alone; any other table is reported by name.
    if (!isKeyedTable(table)) {
        c->m_wholeTables.insert(seen.qualifiedName);
        seen.whole = true;
    }
    seen.listed = true;
}

void SqliteConnection::onPreUpdate(void *self, sqlite3 *db, int op, const char *, const char *table, long long,
                                   long long)
{
    if (!isKeyedTable(table))
        return;
    auto *c = static_cast<SqliteConnection *>(self);
    SeenTable &seen = c->seenTable(table);
    if (seen.whole)
        return;
    sqlite3_value *id = nullptr;
    // An update notes both ids, because the id column itself may change: a row going from "a" to
    // "b" touches both. An insert has no old row and a delete has no new one.
    if (op != SQLITE_INSERT && sqlite3_preupdate_old(db, 0, &id) == SQLITE_OK)
        c->noteRowId(seen, id);
    if (op != SQLITE_DELETE && sqlite3_preupdate_new(db, 0, &id) == SQLITE_OK)
        c->noteRowId(seen, id);
}

void SqliteConnection::noteRowId(SeenTable &seen, sqlite3_value *id)
{
    if (seen.whole)
        return;
    // An id that is not text cannot be reported as one, so the table counts as changed as a whole
    // and the ids gathered so far are dropped.
    if (!id || sqlite3_value_type(id) != SQLITE_TEXT) {
        m_wholeTables.insert(seen.qualifiedName);
        seen.whole = true;
        m_written.rowIds.remove(seen.qualifiedName);
        return;
    }
    QSet<QString> &ids = m_written.rowIds[seen.qualifiedName];
    ids.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(id)), sqlite3_value_bytes(id)));
    // The set counts distinct ids, so repeated writes to one row do not use up the limit. The
    // first id beyond it drops them all, and the whole flag stops further gathering until the
    // transaction ends.
    if (ids.size() > TableChanges::kMaxRowIds) {
        m_wholeTables.insert(seen.qualifiedName);
        seen.whole = true;
        m_written.rowIds.remove(seen.qualifiedName);
    }
}

// SQLite calls this before the commit is complete, so changes are only set aside here and no SQL
// may run. Returning 0 lets the commit go on; another value would turn it into a rollback.
int SqliteConnection::onCommit(void *self)
{
    auto *c = static_cast<SqliteConnection *>(self);
    for (const QString &table : std::as_const(c->m_wholeTables))
        c->m_written.rowIds.remove(table);
    // Ids of tables the update hook did not see (none in practice) are not reported.
    for (auto it = c->m_written.rowIds.begin(); it != c->m_written.rowIds.end();)
        it = c->m_written.tables.contains(it.key()) ? std::next(it) : c->m_written.rowIds.erase(it);
    // United and not assigned, because a script can commit several times before afterStatement()
    // runs.
    c->m_committed.unite(c->m_written);
    c->m_written = {};
    c->m_wholeTables.clear();
    c->m_seenTables.clear();
    // An index into the list just cleared, so the two must be reset together.
    c->m_currentTable = -1;
    return 0;
}

// Drops what the open transaction gathered but leaves m_committed alone, as commits made earlier
// in the same script still stand.
void SqliteConnection::onRollback(void *self)
{
    auto *c = static_cast<SqliteConnection *>(self);
    c->m_written = {};
    c->m_wholeTables.clear();
    c->m_seenTables.clear();
    c->m_currentTable = -1;
}
