#pragma once
// The column tables of the two table shapes, built from the column lists in
// rows.h: each column's SQL name, its row-field name (also its JSON key and
// printed name), whether an insert needs it, and the row member and
// companion holder it maps to. The SQL type, nullability and converter
// follow from the member's type. Reading, writing, printing, hashing, the
// integrity check, the table definitions and the copies between twin tables
// all walk these tables, so a column is written once.

#include "data/rows.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace db {

template <class Row, class Companion, class T>
struct Column {
    using Type = T;
    const char *name;
    const char *field;
    bool requiredOnInsert;
    T Row::*member;
    Value<T> Companion::*holder;
};

template <class Row, class Companion, class T>
constexpr Column<Row, Companion, T> column(const char *name, const char *field, bool requiredOnInsert, T Row::*member,
                                           Value<T> Companion::*holder)
{
    return {name, field, requiredOnInsert, member, holder};
}

template <class T>
struct ColumnType {
    using Value = T;
    static constexpr bool nullable = false;
};
template <class T>
struct ColumnType<std::optional<T>> {
    using Value = T;
    static constexpr bool nullable = true;
};

// The stored form of a column of C++ type T.
template <class T>
constexpr const char *sqlTypeOf()
{
    using V = typename ColumnType<T>::Value;
    if constexpr (std::is_same_v<V, qint64>)
        return "INTEGER";
    else if constexpr (std::is_same_v<V, double>)
        return "REAL";
    else
        return "TEXT";
}
// Date-times are stored as text through the stored-time converter.
template <class T>
constexpr bool isTimeColumn()
{
    return std::is_same_v<typename ColumnType<T>::Value, DateTime>;
}

// One column table entry: the row and companion member of that name.
#define BW_COLUMN_ENTRY(T, member, sqlName, requiredOnInsert)                                                        \
    std::tuple{column(sqlName, #member, requiredOnInsert, &R::member, &C::member)},

template <class Tag>
constexpr auto categoryColumns()
{
    using R = CategoryRow<Tag>;
    using C = CategoryCompanion<Tag>;
    return std::tuple_cat(BW_CATEGORY_COLUMNS(BW_COLUMN_ENTRY) std::tuple<>{});
}

template <class Tag>
constexpr auto entryColumns()
{
    using R = EntryRow<Tag>;
    using C = EntryCompanion<Tag>;
    return std::tuple_cat(BW_ENTRY_COLUMNS(BW_COLUMN_ENTRY) std::tuple<>{});
}

#undef BW_COLUMN_ENTRY

// The column table of a row or companion type.
template <class Tag>
constexpr auto columnsOf(const CategoryRow<Tag> *)
{
    return categoryColumns<Tag>();
}
template <class Tag>
constexpr auto columnsOf(const CategoryCompanion<Tag> *)
{
    return categoryColumns<Tag>();
}
template <class Tag>
constexpr auto columnsOf(const EntryRow<Tag> *)
{
    return entryColumns<Tag>();
}
template <class Tag>
constexpr auto columnsOf(const EntryCompanion<Tag> *)
{
    return entryColumns<Tag>();
}

// Calls fn with each column of the table of T, in column order.
template <class T, class Fn>
void forEachColumn(Fn &&fn)
{
    std::apply([&fn](const auto &...c) { (fn(c), ...); }, columnsOf(static_cast<const T *>(nullptr)));
}

// Copies every holder of one companion into the same column of another
// shape-alike one (a synced table's change set into its local twin's).
template <class To, class From>
To copyColumns(const From &from)
{
    To to;
    constexpr auto target = columnsOf(static_cast<const To *>(nullptr));
    constexpr auto source = columnsOf(static_cast<const From *>(nullptr));
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((to.*(std::get<I>(target).holder) = from.*(std::get<I>(source).holder)), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(target)>>{});
    return to;
}

} // namespace db
