#pragma once
// The rows of the four tables and their change sets. The synced tables and
// their local-only twins have the same columns; a tag type keeps their rows
// apart, so a PromptCategoryLocal never equals a PromptCategory.
//
// Rows are immutable values. A companion holds one present-or-absent Value
// per column; only present holders are written. Each table shape lists its
// columns once, below; the row and companion members and the column tables
// of columns.h (names, types, what an insert needs) all come from that list.

#include "core/compacttext.h"
#include "core/datetime.h"
#include "data/value.h"
#include "sync/sqlvalue.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace db {

struct SyncedTag {
    static constexpr bool localOnly = false;
};
struct LocalTag {
    static constexpr bool localOnly = true;
};

// Column name and SQL value, in column order.
using ColumnValues = QList<QPair<QString, SqlValue>>;

// The column lists, in column order: X(C++ type, row member, SQL name,
// required on insert). The member's name is also its JSON key and its
// printed name; an optional type is a nullable column.
#define BW_LEADING_COLUMNS(X)                                                                                        \
    X(QString, id, "id", false)                                                                                      \
    X(QString, userId, "user_id", true)                                                                              \
    X(QString, originId, "origin_id", true)
#define BW_TRAILING_COLUMNS(X)                                                                                       \
    X(DateTime, createdAt, "created_at", true)                                                                       \
    X(DateTime, updatedAt, "updated_at", true)                                                                       \
    X(std::optional<DateTime>, deletedAt, "deleted_at", false)                                                       \
    X(double, sortOrder, "sort_order", true)                                                                         \
    X(std::optional<QString>, lastModifiedBy, "last_modified_by", false)
#define BW_CATEGORY_COLUMNS(X)                                                                                       \
    BW_LEADING_COLUMNS(X)                                                                                            \
    X(QString, name, "name", true)                                                                                   \
    X(qint64, color, "color", true)                                                                                  \
    X(qint64, icon, "icon", true)                                                                                    \
    BW_TRAILING_COLUMNS(X)
#define BW_ENTRY_COLUMNS(X)                                                                                          \
    BW_LEADING_COLUMNS(X)                                                                                            \
    X(QString, categoryId, "category_id", true)                                                                      \
    X(QString, title, "title", true)                                                                                 \
    X(CompactText, prompt, "prompt", true)                                                                           \
    BW_TRAILING_COLUMNS(X)

#define BW_ROW_MEMBER(T, member, sqlName, requiredOnInsert) T member{};
#define BW_COMPANION_MEMBER(T, member, sqlName, requiredOnInsert) Value<T> member;

// What every row offers, over its column table: its JSON form (date-times as
// milliseconds since the epoch), its printed form and its hash.
template <class Row>
struct RowForms {
    QJsonObject toJson() const;
    QString toString() const;
    size_t hash(size_t seed) const;
    friend bool operator==(const RowForms &, const RowForms &) = default;
};

// What every companion offers, over its column table: the present holders
// as column values, its printed form (rowid last), and a copy with other
// time stamps and no rowid.
template <class Companion>
struct CompanionForms {
    ColumnValues columnValues() const;
    QString toString() const;
    Companion withTimestamps(Value<DateTime> created, Value<DateTime> updated) const
    {
        Companion c = static_cast<const Companion &>(*this);
        c.createdAt = std::move(created);
        c.updatedAt = std::move(updated);
        c.rowid = {};
        return c;
    }
    friend bool operator==(const CompanionForms &, const CompanionForms &) = default;
};

template <class Tag>
struct CategoryRow : RowForms<CategoryRow<Tag>> {
    BW_CATEGORY_COLUMNS(BW_ROW_MEMBER)

    static QString typeName();
    friend bool operator==(const CategoryRow &, const CategoryRow &) = default;
};

template <class Tag>
struct EntryRow : RowForms<EntryRow<Tag>> {
    BW_ENTRY_COLUMNS(BW_ROW_MEMBER)

    static QString typeName();
    friend bool operator==(const EntryRow &, const EntryRow &) = default;
};

template <class Tag>
struct CategoryCompanion : CompanionForms<CategoryCompanion<Tag>> {
    BW_CATEGORY_COLUMNS(BW_COMPANION_MEMBER)
    Value<qint64> rowid; // printed only; never written

    static QString typeName();
    friend bool operator==(const CategoryCompanion &, const CategoryCompanion &) = default;
};

template <class Tag>
struct EntryCompanion : CompanionForms<EntryCompanion<Tag>> {
    BW_ENTRY_COLUMNS(BW_COMPANION_MEMBER)
    Value<qint64> rowid; // printed only; never written

    static QString typeName();
    friend bool operator==(const EntryCompanion &, const EntryCompanion &) = default;
};

#undef BW_ROW_MEMBER
#undef BW_COMPANION_MEMBER

using PromptCategory = CategoryRow<SyncedTag>;
using PromptCategoryLocal = CategoryRow<LocalTag>;
using PromptEntry = EntryRow<SyncedTag>;
using PromptEntryLocal = EntryRow<LocalTag>;
using PromptCategoriesCompanion = CategoryCompanion<SyncedTag>;
using PromptCategoriesLocalCompanion = CategoryCompanion<LocalTag>;
using PromptEntriesCompanion = EntryCompanion<SyncedTag>;
using PromptEntriesLocalCompanion = EntryCompanion<LocalTag>;

template <class Tag>
size_t qHash(const CategoryRow<Tag> &r, size_t seed = 0)
{
    return r.hash(seed);
}
template <class Tag>
size_t qHash(const EntryRow<Tag> &r, size_t seed = 0)
{
    return r.hash(seed);
}

// Printing helpers shared by rows and companions.
QString printValue(const QString &v);
inline QString printValue(const CompactText &v) { return printValue(v.toString()); }
QString printValue(qint64 v);
QString printValue(double v);
QString printValue(const DateTime &v);
template <class T>
QString printValue(const std::optional<T> &v)
{
    return v ? printValue(*v) : QStringLiteral("null");
}
template <class T>
QString printHolder(const Value<T> &v)
{
    return v.present() ? QStringLiteral("Value(") + printValue(v.get()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

extern template struct RowForms<CategoryRow<SyncedTag>>;
extern template struct RowForms<CategoryRow<LocalTag>>;
extern template struct RowForms<EntryRow<SyncedTag>>;
extern template struct RowForms<EntryRow<LocalTag>>;
extern template struct CompanionForms<CategoryCompanion<SyncedTag>>;
extern template struct CompanionForms<CategoryCompanion<LocalTag>>;
extern template struct CompanionForms<EntryCompanion<SyncedTag>>;
extern template struct CompanionForms<EntryCompanion<LocalTag>>;
extern template struct CategoryRow<SyncedTag>;
extern template struct CategoryRow<LocalTag>;
extern template struct EntryRow<SyncedTag>;
extern template struct EntryRow<LocalTag>;
extern template struct CategoryCompanion<SyncedTag>;
extern template struct CategoryCompanion<LocalTag>;
extern template struct EntryCompanion<SyncedTag>;
extern template struct EntryCompanion<LocalTag>;

} // namespace db
