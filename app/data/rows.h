#pragma once
// The rows of the four tables and their change sets. The synced tables and
// their local-only twins have the same columns; a tag type keeps their rows
// apart, so a PromptCategoryLocal never equals a PromptCategory.
//
// Rows are immutable values. A companion holds one present-or-absent Value
// per column; only present holders are written. What the columns are called
// and how they are stored is declared once, in columns.h.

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

template <class Tag>
struct CategoryRow {
    QString id;
    QString userId;
    QString originId;
    QString name;
    qint64 color = 0;
    qint64 icon = 0;
    DateTime createdAt;
    DateTime updatedAt;
    std::optional<DateTime> deletedAt;
    double sortOrder = 0;
    std::optional<QString> lastModifiedBy;

    static QString typeName();
    QJsonObject toJson() const;
    QString toString() const;
    size_t hash(size_t seed) const;
    friend bool operator==(const CategoryRow &, const CategoryRow &) = default;
};

template <class Tag>
struct EntryRow {
    QString id;
    QString userId;
    QString originId;
    QString categoryId;
    QString title;
    QString prompt;
    DateTime createdAt;
    DateTime updatedAt;
    std::optional<DateTime> deletedAt;
    double sortOrder = 0;
    std::optional<QString> lastModifiedBy;

    static QString typeName();
    QJsonObject toJson() const;
    QString toString() const;
    size_t hash(size_t seed) const;
    friend bool operator==(const EntryRow &, const EntryRow &) = default;
};

template <class Tag>
struct CategoryCompanion {
    Value<QString> id;
    Value<QString> userId;
    Value<QString> originId;
    Value<QString> name;
    Value<qint64> color;
    Value<qint64> icon;
    Value<DateTime> createdAt;
    Value<DateTime> updatedAt;
    Value<std::optional<DateTime>> deletedAt;
    Value<double> sortOrder;
    Value<std::optional<QString>> lastModifiedBy;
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
    Value<QString> id;
    Value<QString> userId;
    Value<QString> originId;
    Value<QString> categoryId;
    Value<QString> title;
    Value<QString> prompt;
    Value<DateTime> createdAt;
    Value<DateTime> updatedAt;
    Value<std::optional<DateTime>> deletedAt;
    Value<double> sortOrder;
    Value<std::optional<QString>> lastModifiedBy;
    Value<qint64> rowid;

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
