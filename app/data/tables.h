#pragma once
// The table objects: names, column definitions, reading rows from result
// rows, and the integrity rule every insert and update passes first.

#include "core/errors.h"
#include "data/rows.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>

namespace db {

struct GeneratedColumn {
    QString name;
    QString tableName;
    QString sqlType; // TEXT, INTEGER or REAL
    bool nullable = false;
    bool requiredOnInsert = false;
    bool hasConverter = false; // the date-time columns
    bool hasClientDefault = false; // id: a new UUID when absent
};

// One problem found by the integrity check.
struct IntegrityProblem {
    QString field; // the row-field name, e.g. "sortOrder"
    QString reason;
    friend bool operator==(const IntegrityProblem &, const IntegrityProblem &) = default;
};

class IntegrityError : public AppException {
public:
    IntegrityError(const QString &table, QList<IntegrityProblem> problems);
    const QList<IntegrityProblem> &problems() const { return m_problems; }

private:
    QList<IntegrityProblem> m_problems;
};

// A result row that cannot become a row record (NULL in a NOT NULL column,
// a time that does not parse, a text in a REAL column).
class RowReadError : public AppException {
public:
    explicit RowReadError(QString message) : AppException(std::move(message), QStringLiteral("RowReadError")) {}
};

// What every table offers over its row's column table: the column
// definitions, the primary key, reading a row from a result row (its columns
// named under tablePrefix when given) and the integrity check.
template <class Table, class RowType, class CompanionType>
class TableForms {
public:
    using Row = RowType;
    using Companion = CompanionType;
    static const QList<GeneratedColumn> &columns();
    static QSet<QString> primaryKey() { return {QStringLiteral("id")}; }
    static Row readRow(const SqlRow &row, const QString &tablePrefix = {});
    // The columns a list reads (of the table under alias when given): every column, its long texts (the
    // entries' bodies) as references that readRow keeps in place of the texts (CompactText::keptElsewhere).
    // A query with these columns runs on a connection of a database whose texts are kept (AppDatabase).
    static QString listColumnsSql(const QString &alias = {});
    static QList<IntegrityProblem> checkIntegrity(const Companion &c, bool isInserting);
};

template <class Tag>
class CategoryTable : public TableForms<CategoryTable<Tag>, CategoryRow<Tag>, CategoryCompanion<Tag>> {
public:
    static QString tableName();
    friend bool operator==(const CategoryTable &, const CategoryTable &) { return true; }
};

template <class Tag>
class EntryTable : public TableForms<EntryTable<Tag>, EntryRow<Tag>, EntryCompanion<Tag>> {
public:
    static QString tableName();
    friend bool operator==(const EntryTable &, const EntryTable &) { return true; }
};

using PromptCategoriesTable = CategoryTable<SyncedTag>;
using PromptCategoriesLocalTable = CategoryTable<LocalTag>;
using PromptEntriesTable = EntryTable<SyncedTag>;
using PromptEntriesLocalTable = EntryTable<LocalTag>;

template <class Tag>
size_t qHash(const CategoryTable<Tag> &, size_t seed = 0)
{
    return qHashMulti(seed, CategoryTable<Tag>::tableName(), CategoryTable<Tag>::tableName());
}
template <class Tag>
size_t qHash(const EntryTable<Tag> &, size_t seed = 0)
{
    return qHashMulti(seed, EntryTable<Tag>::tableName(), EntryTable<Tag>::tableName());
}

// The four table names in database order.
const QStringList &allTableNames();
// The place of a text kept in the database: its table (one of the four) and its row's id; and back.
QByteArray textPlace(const QString &table, const QString &id);
std::optional<std::pair<QString, QString>> tableAndIdOfPlace(QByteArrayView place);
// The CREATE TABLE IF NOT EXISTS statement of a table, for a file the sync
// core has not set up.
QString createTableSql(const QString &tableName);

// A random version-4 UUID in lower case.
QString newUuidDefault();

extern template class TableForms<CategoryTable<SyncedTag>, CategoryRow<SyncedTag>, CategoryCompanion<SyncedTag>>;
extern template class TableForms<CategoryTable<LocalTag>, CategoryRow<LocalTag>, CategoryCompanion<LocalTag>>;
extern template class TableForms<EntryTable<SyncedTag>, EntryRow<SyncedTag>, EntryCompanion<SyncedTag>>;
extern template class TableForms<EntryTable<LocalTag>, EntryRow<LocalTag>, EntryCompanion<LocalTag>>;
extern template class CategoryTable<SyncedTag>;
extern template class CategoryTable<LocalTag>;
extern template class EntryTable<SyncedTag>;
extern template class EntryTable<LocalTag>;

} // namespace db
