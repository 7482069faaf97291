/*
 * Pairs SQL text with the parameters it binds, and runs nothing itself. A where helper yields a
 * condition with its own parameters, which the update, delete and select builders place after
 * their own text. The order of the parameters must follow the order of the placeholders
 * throughout.
 */
#include "statements.h"

namespace db {
namespace {
QString quoted(const QString &identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

// placeholders(3) gives "?, ?, ?". For zero the text is empty, and whereIdIn then yields "IN ()",
// which SQLite accepts and which matches no row.
QString placeholders(qsizetype n)
{
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

SqlParams idParams(const QStringList &ids)
{
    SqlParams p;
    p.reserve(ids.size());
    for (const QString &id : ids)
        p.append(id);
    return p;
}
} // namespace

Where whereIdEquals(const QString &id) { return {QStringLiteral("\"id\" = ?"), {id}}; }

Where whereIdIn(const QStringList &ids)
{
    return {QStringLiteral("\"id\" IN (") + placeholders(ids.size()) + QLatin1Char(')'), idParams(ids)};
}

Where whereIdInTrashed(const QStringList &ids)
{
    Where w = whereIdIn(ids);
    // The added condition binds nothing, so the parameters of whereIdIn still fit.
    w.sql += QStringLiteral(" AND \"deleted_at\" IS NOT NULL");
    return w;
}

QString readIdColumn(const SqlRow &row) { return row.value(u"id").toText(); }

Statement insertStatement(const QString &table, const ColumnValues &values, bool orIgnore)
{
    // Appended in place: a batch builds one of these per row written.
    QString sql;
    sql.reserve(48 + table.size() + values.size() * 24);
    sql += orIgnore ? QLatin1String("INSERT OR IGNORE INTO \"") : QLatin1String("INSERT INTO \"");
    sql += table;
    sql += QLatin1String("\" (");
    SqlParams params;
    params.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            sql += QLatin1String(", ");
        sql += QLatin1Char('"');
        sql += values[i].first;
        sql += QLatin1Char('"');
        params << values[i].second;
    }
    sql += QLatin1String(") VALUES (");
    sql += placeholders(params.size());
    sql += QLatin1Char(')');
    return {sql, params};
}

Statement updateStatement(const QString &table, const ColumnValues &values, const Where &where)
{
    if (values.isEmpty())
        return {};
    QStringList sets;
    SqlParams params;
    for (const auto &[name, value] : values) {
        sets << quoted(name) + QStringLiteral(" = ?");
        params << value;
    }
    // The placeholders of SET stand before those of WHERE, so the condition's parameters go last.
    params << where.params;
    // The arguments are filled in together, so a percent sign inside one of them is not taken for
    // a marker.
    return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(table), sets.join(QStringLiteral(", ")), where.sql), params};
}

Statement deleteStatement(const QString &table, const Where &where)
{
    return {QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(table), where.sql), where.params};
}

Statement selectStatement(const QString &table, const Where &where, const QString &orderBy, const QString &columns)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns, quoted(table));
    // Without a condition the statement reads the whole table.
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return {sql, where.params};
}

QList<QStringList> slices(const QStringList &ids, int n)
{
    QList<QStringList> out;
    // 2000 ids at 900 a slice give 900, 900 and 200; an empty list gives no slices. n is the
    // loop's step, so it must be at least 1.
    for (qsizetype i = 0; i < ids.size(); i += n)
        out.append(ids.mid(i, n));
    return out;
}

} // namespace db
