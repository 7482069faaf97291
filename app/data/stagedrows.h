#pragma once
// The statements of an account's library leaving the device and coming back
// (the local staging and the merge into an account), built from the column
// tables of columns.h so that their callers never write a column list: the
// copy of synced rows into their local twins, the reads of staged rows and
// of one user's rows, one row's values in column order, and the insert and
// update of such a row in a synced table. A table shape names one twin pair;
// only the four library tables are ever named in the SQL built here, and
// every value is bound.

#include "sync/sqlvalue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SqliteConnection;

namespace db {

enum class TableShape { Categories, Prompts };

QString syncedTableName(TableShape shape);
QString localTableName(TableShape shape);
// The SQL names of the shape's columns, in column order (the id first).
const QStringList &columnNames(TableShape shape);
// The column names joined by ", ": a select list, also the backend's.
QString columnList(TableShape shape);
// The place of a column in column order; std::invalid_argument for a name
// the shape does not have.
qsizetype columnIndex(TableShape shape, const QString &column);

// Copies fromUserId's rows of the synced table into its local twin under
// toUserId, every other column as it is.
void copySyncedRowsToLocal(SqliteConnection &tx, TableShape shape, const QString &fromUserId, const QString &toUserId);
// The same for the rows with these ids only, each replacing the local row
// of its id.
void replaceLocalRowsFromSynced(SqliteConnection &tx, TableShape shape, const QString &fromUserId,
                                const QString &toUserId, const QSet<QString> &ids);

enum class RowOrder {
    Stored,      // as the table holds them
    OldestFirst, // by created_at, then id
};

// userId's rows of one of the four library tables with the named columns of
// its shape; std::invalid_argument for another table or column.
SqlRows selectRowsOfUser(SqliteConnection &db, const QString &table, const QString &userId, const QStringList &columns,
                         RowOrder order = RowOrder::Stored);
// The staged rows of userId in the shape's local table: every column but
// user_id, in column order (the form the staging snapshot digests), or the
// named columns only.
SqlRows readStagedRows(SqliteConnection &db, TableShape shape, const QString &userId,
                       RowOrder order = RowOrder::Stored);
SqlRows readStagedRows(SqliteConnection &db, TableShape shape, const QString &userId, const QStringList &columns);

// One value per column of the shape, in column order, each asked of valueOf
// by its SQL name.
SqlParams rowValues(TableShape shape, const std::function<SqlValue(const QString &column)> &valueOf);

// Rows of values in column order (rowValues) written to the shape's synced
// table: inserted, or put over the row of their id.
void insertSyncedRow(SqliteConnection &tx, TableShape shape, const SqlParams &values);
void updateSyncedRow(SqliteConnection &tx, TableShape shape, const SqlParams &values);
// The synced row with this id, every column in column order.
std::optional<SqlRow> selectSyncedRow(SqliteConnection &tx, TableShape shape, const QString &id);
void deleteSyncedRow(SqliteConnection &tx, TableShape shape, const QString &id);

} // namespace db
