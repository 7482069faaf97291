#pragma once
// The rows of the four tables and their change sets. The synced tables and
// their local-only twins have the same columns; a tag type keeps their rows
// apart, so a PromptCategoryLocal never equals a PromptCategory.
//
// Rows are immutable values. A companion holds one present-or-absent Value
// per column; only present holders are written. Each table shape lists its
// columns once, below; the row and companion members and the column tables
// of columns.h (names, types, what an insert needs) all come from that list.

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
    X(QString, prompt, "prompt", true)                                                                               \
    BW_TRAILING_COLUMNS(X)

#define BW_ROW_MEMBER(T, member, sqlName, requiredOnInsert) T member{};
#define BW_COMPANION_MEMBER(T, member, sqlName, requiredOnInsert) Value<T> member;

template <class Tag>
struct CategoryRow {
    BW_CATEGORY_COLUMNS(BW_ROW_MEMBER)

    static QString typeName();
    QJsonObject toJson() const;
    QString toString() const;
    size_t hash(size_t seed) const;
    friend bool operator==(const CategoryRow &, const CategoryRow &) = default;
};

template <class Tag>
struct EntryRow {
    BW_ENTRY_COLUMNS(BW_ROW_MEMBER)

    static QString typeName();
    QJsonObject toJson() const;
    QString toString() const;
    size_t hash(size_t seed) const;
    friend bool operator==(const EntryRow &, const EntryRow &) = default;
};

template <class Tag>
struct CategoryCompanion {
    BW_CATEGORY_COLUMNS(BW_COMPANION_MEMBER)
    Value<qint64> rowid; // printed only; never written

    static QString typeName();
    ColumnValues columnValues() const;
    CategoryCompanion withTimestamps(Value<DateTime> created, Value<DateTime> updated) const
    {
        CategoryCompanion c = *this;
        c.createdAt = std::move(created);
        c.updatedAt = std::move(updated);
        c.rowid = {};
        return c;
    }
    QString toString() const;
    friend bool operator==(const CategoryCompanion &, const CategoryCompanion &) = default;
};

template <class Tag>
struct EntryCompanion {
    BW_ENTRY_COLUMNS(BW_COMPANION_MEMBER)
    Value<qint64> rowid; // printed only; never written

    static QString typeName();
    ColumnValues columnValues() const;
    EntryCompanion withTimestamps(Value<DateTime> created, Value<DateTime> updated) const
    {
        EntryCompanion c = *this;
        c.createdAt = std::move(created);
        c.updatedAt = std::move(updated);
        c.rowid = {};
        return c;
    }
    QString toString() const;
    friend bool operator==(const EntryCompanion &, const EntryCompanion &) = default;
};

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

extern template struct CategoryRow<SyncedTag>;
extern template struct CategoryRow<LocalTag>;
extern template struct EntryRow<SyncedTag>;
extern template struct EntryRow<LocalTag>;
extern template struct CategoryCompanion<SyncedTag>;
extern template struct CategoryCompanion<LocalTag>;
extern template struct EntryCompanion<SyncedTag>;
extern template struct EntryCompanion<LocalTag>;

} // namespace db
