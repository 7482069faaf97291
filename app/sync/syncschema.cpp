/*
 * Describes the app's tables to the sync core, checks such a description for mistakes and writes
 * it as compact JSON. The column and index helpers feed appSyncSchema(), which builds the schema
 * once and returns the same object from then on. Checking and writing are separate passes from
 * schema to table to columns and indexes. toJson() does not call validate(), so a caller that
 * wants the checks has to run them first.
 */
#include "syncschema.h"

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// Matches anywhere in the name, so one quote, percent sign, comma, dot, hash, square bracket or
// whitespace character is enough to reject it. An empty name has nothing to match and passes.
bool hasInvalidCharacters(const QString &name)
{
    static const QRegularExpression invalid(QStringLiteral("[\"'%,.#\\s\\[\\]]"));
    return invalid.match(name).hasMatch();
}

QList<SyncColumn> categoryColumns()
{
    return {
        {QStringLiteral("user_id"), ColumnType::text},       {QStringLiteral("origin_id"), ColumnType::text},
        {QStringLiteral("name"), ColumnType::text},          {QStringLiteral("color"), ColumnType::integer},
        {QStringLiteral("icon"), ColumnType::integer},       {QStringLiteral("created_at"), ColumnType::text},
        {QStringLiteral("updated_at"), ColumnType::text},    {QStringLiteral("deleted_at"), ColumnType::text},
        {QStringLiteral("sort_order"), ColumnType::real},    {QStringLiteral("last_modified_by"), ColumnType::text},
    };
}

QList<SyncColumn> entryColumns()
{
    return {
        {QStringLiteral("user_id"), ColumnType::text},       {QStringLiteral("origin_id"), ColumnType::text},
        {QStringLiteral("category_id"), ColumnType::text},   {QStringLiteral("title"), ColumnType::text},
        {QStringLiteral("prompt"), ColumnType::text},        {QStringLiteral("created_at"), ColumnType::text},
        {QStringLiteral("updated_at"), ColumnType::text},    {QStringLiteral("deleted_at"), ColumnType::text},
        {QStringLiteral("sort_order"), ColumnType::real},    {QStringLiteral("last_modified_by"), ColumnType::text},
    };
}

// Every column made here sorts ascending, in the order given, which is also the column order of
// the index.
SyncIndex index(const QString &name, const QStringList &columns)
{
    SyncIndex i{name, {}};
    for (const QString &c : columns)
        i.columns.append({c, true});
    return i;
}

} // namespace

QString columnTypeName(ColumnType type)
{
    // Without a default label the compiler can warn when a new enumerator has no case. The return
    // after the switch gives an empty string for a value outside the enum.
    switch (type) {
    case ColumnType::text:
        return QStringLiteral("TEXT");
    case ColumnType::integer:
        return QStringLiteral("INTEGER");
    case ColumnType::real:
        return QStringLiteral("REAL");
    }
    return {};
}

void SyncTable::validate() const
{
    // The limit itself is allowed: 1999 columns pass and 2000 throw. The id column is not in the
    // list, so it does not count.
    if (columns.size() > kMaxSyncColumns)
        throw AppException(QStringLiteral("Table ") + name + QStringLiteral(" has more than ")
                           + QString::number(kMaxSyncColumns) + QStringLiteral(" columns, which is not supported"));
    if (hasInvalidCharacters(name))
        throw AppException(QStringLiteral("Invalid characters in table name: ") + name);
    // Starting with id lets an index refer to that column although no table may declare it. The
    // separate id check in the loop has to come before the duplicate check, or a declared id would
    // be reported as a duplicate.
    QSet<QString> seen{QStringLiteral("id")};
    for (const SyncColumn &c : columns) {
        if (c.name == QLatin1String("id"))
            throw AppException(name + QStringLiteral(": id column is automatically added, custom id columns are not supported"));
        if (seen.contains(c.name))
            throw AppException(QStringLiteral("Duplicate column ") + name + QLatin1Char('.') + c.name);
        if (hasInvalidCharacters(c.name))
            throw AppException(QStringLiteral("Invalid characters in column name: ") + name + QLatin1Char('.') + c.name);
        seen.insert(c.name);
    }
    // Index names have to be unique only within their own table, which is why several tables can
    // each have a sort_order index.
    QSet<QString> seenIndexes;
    for (const SyncIndex &i : indexes) {
        if (seenIndexes.contains(i.name))
            throw AppException(QStringLiteral("Duplicate index ") + name + QLatin1Char('.') + i.name);
        if (hasInvalidCharacters(i.name))
            throw AppException(QStringLiteral("Invalid characters in index name: ") + name + QLatin1Char('.') + i.name);
        // This needs the complete set of column names, so the indexes are checked after the column
        // loop has ended.
        for (const SyncIndexedColumn &c : i.columns) {
            if (!seen.contains(c.name))
                throw AppException(QStringLiteral("Column ") + name + QLatin1Char('.') + c.name
                                   + QStringLiteral(" not found for index ") + i.name);
        }
        seenIndexes.insert(i.name);
    }
}

QJsonObject SyncTable::toJson() const
{
    QJsonArray cols;
    for (const SyncColumn &c : columns)
        cols.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), columnTypeName(c.type)}});
    QJsonArray idx;
    for (const SyncIndex &i : indexes) {
        QJsonArray icols;
        for (const SyncIndexedColumn &c : i.columns) {
            // The id column is text; others carry their column's type.
            ColumnType type = ColumnType::text;
            // For the entries index user_sort this gives TEXT for user_id and REAL for sort_order.
            // A name found in no column also stays TEXT; validate() is what rejects such an index.
            for (const SyncColumn &tc : columns) {
                if (tc.name == c.name)
                    type = tc.type;
            }
            icols.append(QJsonObject{{QStringLiteral("name"), c.name},
                                     {QStringLiteral("ascending"), c.ascending},
                                     {QStringLiteral("type"), columnTypeName(type)}});
        }
        idx.append(QJsonObject{{QStringLiteral("name"), i.name}, {QStringLiteral("columns"), icols}});
    }
    // QJsonObject keeps its keys sorted, so the order written here does not show in the output.
    // The view name is an explicit null, not a missing key.
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("view_name"), QJsonValue::Null},
        {QStringLiteral("columns"), cols},
        {QStringLiteral("indexes"), idx},
        {QStringLiteral("local_only"), localOnly},
        {QStringLiteral("insert_only"), insertOnly},
        {QStringLiteral("ignore_empty_update"), ignoreEmptyUpdate},
        {QStringLiteral("include_metadata"), includeMetadata},
    };
}

void SyncSchema::validate() const
{
    QSet<QString> names;
    for (const SyncTable &t : tables) {
        // The table's own problems are reported before a clash of names: if a second table of the
        // same name also has a bad column, the column error is the one thrown.
        t.validate();
        if (names.contains(t.name))
            throw AppException(QStringLiteral("Duplicate table name: ") + t.name);
        names.insert(t.name);
    }
}

QJsonObject SyncSchema::toJson() const
{
    QJsonArray list;
    for (const SyncTable &t : tables)
        list.append(t.toJson());
    return QJsonObject{{QStringLiteral("raw_tables"), QJsonArray()}, {QStringLiteral("tables"), list}};
}

QString SyncSchema::toJsonText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

const SyncSchema &appSyncSchema()
{
    // Built on the first call; C++ runs this initializer once even when several threads arrive
    // together. Callers share the object by const reference.
    static const SyncSchema schema = [] {
        const QList<SyncIndex> categoryIndexes = {
            index(QStringLiteral("sort_order"), {QStringLiteral("sort_order")}),
            index(QStringLiteral("user_sort"), {QStringLiteral("user_id"), QStringLiteral("sort_order")}),
        };
        const QList<SyncIndex> entryIndexes = {
            index(QStringLiteral("category"), {QStringLiteral("category_id")}),
            index(QStringLiteral("sort_order"), {QStringLiteral("sort_order")}),
            // A category's prompts in list order: the first screen takes the first few of each.
            index(QStringLiteral("user_category_sort"),
                  {QStringLiteral("user_id"), QStringLiteral("category_id"), QStringLiteral("sort_order")}),
            index(QStringLiteral("user_sort"), {QStringLiteral("user_id"), QStringLiteral("sort_order")}),
            // The restore rule looks for another active copy of a prompt's origin.
            index(QStringLiteral("user_origin"), {QStringLiteral("user_id"), QStringLiteral("origin_id")}),
        };
        SyncSchema s;
        // The last value in each row is localOnly; the flags after it keep their default of false.
        // A synced table and its _local twin take the same column and index lists, so a change to
        // a helper reaches both.
        s.tables = {
            {QStringLiteral("prompt_categories"), categoryColumns(), categoryIndexes, false},
            {QStringLiteral("prompt_categories_local"), categoryColumns(), categoryIndexes, true},
            {QStringLiteral("prompt_entries"), entryColumns(), entryIndexes, false},
            {QStringLiteral("prompt_entries_local"), entryColumns(), entryIndexes, true},
        };
        return s;
    }();
    return schema;
}
