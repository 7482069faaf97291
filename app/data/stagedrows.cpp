/*
 * Builds and runs the SQL that copies one user's rows from a synced table into its local twin,
 * reads one user's rows, and writes single synced rows. Column order is the contract the functions
 * share: rowValues lays a row out in the order of columnNames, and the insert, update and select
 * of a synced row count on that same order. Everything runs on the connection passed in, and no
 * transaction is opened here.
 */
#include "data/stagedrows.h"

#include "data/tables.h"
#include "sync/sqliteconnection.h"

#include <stdexcept>

namespace db {

namespace {

const QString kUserId = QStringLiteral("user_id");

template <class Table>
QStringList namesOf()
{
    QStringList out;
    for (const GeneratedColumn &c : Table::columns())
        out << c.name;
    return out;
}

QString joined(const QStringList &names) { return names.join(QStringLiteral(", ")); }

// marks(3) gives "?, ?, ?", one placeholder for each value to bind.
QString marks(qsizetype count) { return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")); }

// Both twins of a pair map to the same shape; any other name gives nothing, which selectRowsOfUser
// turns into an exception.
std::optional<TableShape> shapeOfTable(const QString &table)
{
    for (const TableShape shape : {TableShape::Categories, TableShape::Prompts}) {
        if (table == syncedTableName(shape) || table == localTableName(shape))
            return shape;
    }
    return std::nullopt;
}

// "INSERT [OR REPLACE] INTO <local> (<columns>) SELECT <columns, user_id
// bound> FROM <synced> WHERE user_id = ?" and the given extra condition.
QString copySql(TableShape shape, bool replace, const QString &condition)
{
    const QStringList &names = columnNames(shape);
    QStringList selected = names;
    // The owner is replaced in the select list only. For names id, user_id, x the statement reads
    // "(id, user_id, x) SELECT id, ?, x", so the new owner is bound first, the old owner second,
    // and the values of the extra condition after them.
    selected[columnIndex(shape, kUserId)] = QStringLiteral("?");
    return (replace ? QStringLiteral("INSERT OR REPLACE INTO ") : QStringLiteral("INSERT INTO "))
           + localTableName(shape) + QStringLiteral(" (") + joined(names) + QStringLiteral(") SELECT ")
           + joined(selected) + QStringLiteral(" FROM ") + syncedTableName(shape) + QStringLiteral(" WHERE user_id = ?")
           + condition;
}

QStringList stagedColumnNames(TableShape shape)
{
    QStringList names = columnNames(shape);
    names.removeAll(kUserId);
    return names;
}

} // namespace

QString syncedTableName(TableShape shape)
{
    return shape == TableShape::Categories ? PromptCategoriesTable::tableName() : PromptEntriesTable::tableName();
}

QString localTableName(TableShape shape)
{
    return shape == TableShape::Categories ? PromptCategoriesLocalTable::tableName()
                                           : PromptEntriesLocalTable::tableName();
}

const QStringList &columnNames(TableShape shape)
{
    // The synced table's names serve both twins, so the local table must have the same column
    // names. Each list is built on first use and lives until the program ends, which keeps the
    // returned reference valid.
    static const QStringList categories = namesOf<PromptCategoriesTable>();
    static const QStringList prompts = namesOf<PromptEntriesTable>();
    return shape == TableShape::Categories ? categories : prompts;
}

QString columnList(TableShape shape) { return joined(columnNames(shape)); }

qsizetype columnIndex(TableShape shape, const QString &column)
{
    const qsizetype at = columnNames(shape).indexOf(column);
    if (at < 0)
        throw std::invalid_argument("columnIndex: not a column of the table shape");
    return at;
}

void copySyncedRowsToLocal(SqliteConnection &tx, TableShape shape, const QString &fromUserId, const QString &toUserId)
{
    // A plain INSERT: an id the local table already holds conflicts with its primary key instead
    // of being overwritten.
    tx.execute(copySql(shape, false, {}), {toUserId, fromUserId});
}

void replaceLocalRowsFromSynced(SqliteConnection &tx, TableShape shape, const QString &fromUserId,
                                const QString &toUserId, const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return;
    // One text is run once per id, so a statement has three parameters however large the set is.
    // An id that fromUserId does not own selects no row and replaces nothing.
    const QString sql = copySql(shape, true, QStringLiteral(" AND id = ?"));
    for (const QString &id : ids)
        tx.execute(sql, {toUserId, fromUserId, id});
}

SqlRows selectRowsOfUser(SqliteConnection &db, const QString &table, const QString &userId, const QStringList &columns,
                         RowOrder order)
{
    // The table name goes into the SQL as text, so it must match a known table before anything is
    // built from it.
    const auto shape = shapeOfTable(table);
    if (!shape)
        throw std::invalid_argument("selectRowsOfUser: not a library table");
    // An empty list would leave "SELECT  FROM", which is no valid statement.
    if (columns.isEmpty())
        throw std::invalid_argument("selectRowsOfUser: no columns");
    for (const QString &column : columns)
        columnIndex(*shape, column); // throws for a name the shape does not have
    QString sql = QStringLiteral("SELECT ") + joined(columns) + QStringLiteral(" FROM ") + table
                  + QStringLiteral(" WHERE user_id = ?");
    // The id settles the order of rows with an equal created_at, so repeated reads agree.
    if (order == RowOrder::OldestFirst)
        sql += QStringLiteral(" ORDER BY created_at, id");
    return db.query(sql, {userId});
}

SqlRows readStagedRows(SqliteConnection &db, TableShape shape, const QString &userId, RowOrder order)
{
    // user_id is left out of the columns because the query has already fixed it to one value.
    return selectRowsOfUser(db, localTableName(shape), userId, stagedColumnNames(shape), order);
}

SqlRows readStagedRows(SqliteConnection &db, TableShape shape, const QString &userId, const QStringList &columns)
{
    return selectRowsOfUser(db, localTableName(shape), userId, columns);
}

SqlParams rowValues(TableShape shape, const std::function<SqlValue(const QString &column)> &valueOf)
{
    SqlParams values;
    for (const QString &column : columnNames(shape))
        values << valueOf(column);
    return values;
}

void insertSyncedRow(SqliteConnection &tx, TableShape shape, const SqlParams &values)
{
    const QStringList &names = columnNames(shape);
    // The values are matched to the columns by position alone, so there must be exactly as many as
    // the shape has columns.
    tx.execute(QStringLiteral("INSERT INTO ") + syncedTableName(shape) + QStringLiteral(" (") + joined(names)
                   + QStringLiteral(") VALUES (") + marks(names.size()) + u')',
               values);
}

// The id leads the values and closes the statement.
void updateSyncedRow(SqliteConnection &tx, TableShape shape, const SqlParams &values)
{
    QStringList assignments;
    // Skipping one name skips the id, since columnNames puts it first.
    for (const QString &column : columnNames(shape).mid(1))
        assignments << column + QStringLiteral(" = ?");
    // The values are rotated to follow the placeholders: (id, a, b) becomes (a, b, id) for "SET a
    // = ?, b = ? WHERE id = ?".
    SqlParams params = values.mid(1);
    params << values.value(0);
    tx.execute(QStringLiteral("UPDATE ") + syncedTableName(shape) + QStringLiteral(" SET ") + joined(assignments)
                   + QStringLiteral(" WHERE id = ?"),
               params);
}

std::optional<SqlRow> selectSyncedRow(SqliteConnection &tx, TableShape shape, const QString &id)
{
    return tx.queryOne(QStringLiteral("SELECT ") + columnList(shape) + QStringLiteral(" FROM ") + syncedTableName(shape)
                           + QStringLiteral(" WHERE id = ?"),
                       {id});
}

void deleteSyncedRow(SqliteConnection &tx, TableShape shape, const QString &id)
{
    // The row is matched by id alone; its owner is not checked here.
    tx.execute(QStringLiteral("DELETE FROM ") + syncedTableName(shape) + QStringLiteral(" WHERE id = ?"), {id});
}

} // namespace db
