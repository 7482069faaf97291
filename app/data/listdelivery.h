#pragma once
// Shared steps of the two lists' handling of a delivery: the order while
// merged ids are pending, the ids added and removed since the previous
// delivery, the sort-order arithmetic of new and reordered items, and the
// details of the row-update log line.

#include "core/orderedmap.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace listdelivery {

inline constexpr int kPreviewIds = 5;
// Sort orders closer than this to their new position are left as they are.
inline constexpr double kSortOrderEpsilon = 1e-7;

// The list's order: sort order, then the creation instant, then id.
template <class Row>
bool inListOrder(const Row &a, const Row &b)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.createdAt.microsSinceEpoch() != b.createdAt.microsSinceEpoch())
        return a.createdAt.microsSinceEpoch() < b.createdAt.microsSinceEpoch();
    return a.id < b.id;
}

// The list after some of its rows changed: the rows of the changed keys
// taken out, then changed (the rows of those keys as they are now, in list
// order) put in their places. The list must be in list order.
// takenIds, when given, receives the ids of the rows taken out, in the list's order.
template <class Row>
QList<Row> withChangedRows(const QList<Row> &list, const QSet<QString> &keys, const QList<Row> &changed,
                           QStringList *takenIds = nullptr)
{
    QList<Row> out;
    out.reserve(list.size() + changed.size());
    qsizetype next = 0;
    for (const Row &row : list) {
        if (keys.contains(row.id)) {
            if (takenIds)
                takenIds->append(row.id);
            continue;
        }
        while (next < changed.size() && inListOrder(changed.at(next), row))
            out.append(changed.at(next++));
        out.append(row);
    }
    while (next < changed.size())
        out.append(changed.at(next++));
    return out;
}

// Rows the last merge wrote first, then sort order, creation instant, id.
template <class Row>
QList<Row> mergedFirst(QList<Row> rows, const QSet<QString> &merged)
{
    std::stable_sort(rows.begin(), rows.end(), [&merged](const Row &a, const Row &b) {
        const bool am = merged.contains(a.id), bm = merged.contains(b.id);
        if (am != bm)
            return am;
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        if (a.createdAt.microsSinceEpoch() != b.createdAt.microsSinceEpoch())
            return a.createdAt.microsSinceEpoch() < b.createdAt.microsSinceEpoch();
        return a.id < b.id;
    });
    return rows;
}

struct IdDiff {
    QStringList added;   // in the new list's order
    QStringList removed; // in the previous list's order
};

// The diff of a delivery of changed rows (withChangedRows): the ids it took
// out of the list and the rows it put in.
template <class Row>
IdDiff diffChangedIds(const QStringList &takenIds, const QList<Row> &changed)
{
    const QSet<QString> taken(takenIds.cbegin(), takenIds.cend());
    QSet<QString> put;
    IdDiff d;
    for (const Row &r : changed) {
        put.insert(r.id);
        if (!taken.contains(r.id))
            d.added << r.id;
    }
    for (const QString &id : takenIds)
        if (!put.contains(id))
            d.removed << id;
    return d;
}

template <class Prev, class Next>
IdDiff diffIds(const QList<Prev> &previous, const QList<Next> &next)
{
    QSet<QString> before, after;
    for (const auto &r : previous)
        before.insert(r.id);
    for (const auto &r : next)
        after.insert(r.id);
    IdDiff d;
    for (const auto &r : next)
        if (!before.contains(r.id))
            d.added << r.id;
    for (const auto &r : previous)
        if (!after.contains(r.id))
            d.removed << r.id;
    return d;
}

OrderedMap rowsUpdateDetails(const QString &source, const QString &userId, qsizetype prevRowCount,
                             qsizetype nextRowCount, const IdDiff &diff, std::optional<qsizetype> mergeLocalCount,
                             bool replaceDispatched);

// Smallest known-or-pending value minus 1 (at top) or largest plus 1; a
// pending value replaces a known one of the same id; 0 when there is none.
double nextSortOrder(const QHash<QString, double> &known, const QHash<QString, double> &pending, bool atTop);

// The writes that put the current list into the wanted order: positions
// 0, 1, 2, ... for the wanted ids the list holds, then the rest in list
// order; only values that move by more than kSortOrderEpsilon. Empty when
// nothing changes.
QList<QPair<QString, double>> reorderChanges(const QStringList &wanted, const QStringList &current,
                                             const QHash<QString, double> &known);

} // namespace listdelivery
