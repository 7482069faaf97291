#pragma once
// Statement building over the table layer. Table and column names come from
// the table objects only; every value is a bound parameter.

#include "data/rows.h"
#include "sync/sqlvalue.h"

#include <QStringList>

namespace db {

struct Where {
    QString sql;
    SqlParams params;
};

struct Statement {
    QString sql;
    SqlParams params;
};

// SQLite allows 32766 parameters; id lists are cut into slices well below.
inline constexpr int kMaxIdsPerStatement = 900;

Where whereIdEquals(const QString &id);
Where whereIdIn(const QStringList &ids);
// Only the listed rows that are in the trash.
Where whereIdInTrashed(const QStringList &ids);
QString readIdColumn(const SqlRow &row);

Statement insertStatement(const QString &table, const ColumnValues &values, bool orIgnore = false);
// An empty value list gives an empty statement (nothing to run).
Statement updateStatement(const QString &table, const ColumnValues &values, const Where &where);
Statement deleteStatement(const QString &table, const Where &where);
// columns: the SQL of the columns read, all of them ("*") unless given.
Statement selectStatement(const QString &table, const Where &where, const QString &orderBy = {},
                          const QString &columns = {});

// The list cut into slices of at most n.
QList<QStringList> slices(const QStringList &ids, int n = kMaxIdsPerStatement);

} // namespace db
