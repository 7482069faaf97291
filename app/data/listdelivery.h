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
#include <functional>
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

// Puts changed rows in place: the listed rows of the changed keys are taken
// out, then changed (the rows of those keys as they are now) go where the
// list's order puts them. The list must be in list order. takenIds, when
// given, receives the ids of the rows taken out, in the list's order. The
// list is changed in place, so a list shared with no one is not copied.
// Gives the position of a single row written over in its place (every
// other row where it was), else -1.
template <class Row>
qsizetype putChangedRows(QList<Row> &list, const QSet<QString> &keys, const QList<Row> &changed,
                         QStringList *takenIds = nullptr)
{
    QList<qsizetype> taken;
    // One row written again where it stands in the list's order (an edit that kept its sort order) is found
    // by that order, without reading every id of the list.
    const auto inPlace = [&]() -> qsizetype {
        if (keys.size() != 1 || changed.size() != 1 || !keys.contains(changed.front().id))
            return -1;
        const qsizetype at =
            std::lower_bound(list.cbegin(), list.cend(), changed.front(), inListOrder<Row>) - list.cbegin();
        return at < list.size() && list.at(at).id == changed.front().id ? at : -1;
    }();
    if (inPlace >= 0) {
        taken.append(inPlace);
    } else if (keys.size() <= 4) {
        // A few keys (an edit) are compared as they are: cheaper than hashing every id of a long list.
        const QStringList few(keys.cbegin(), keys.cend());
        for (qsizetype i = 0; i < list.size(); ++i)
            if (few.contains(list.at(i).id))
                taken.append(i);
    } else {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (keys.contains(list.at(i).id))
                taken.append(i);
    }
    if (takenIds)
        for (const qsizetype i : taken)
            takenIds->append(list.at(i).id);
    // An edit that leaves a row where it was is written over it.
    if (taken.size() == 1 && changed.size() == 1 && list.at(taken.front()).id == changed.front().id) {
        const qsizetype i = taken.front();
        const Row &row = changed.front();
        const bool afterPrevious = i == 0 || inListOrder(list.at(i - 1), row);
        const bool beforeNext = i + 1 == list.size() || inListOrder(row, list.at(i + 1));
        if (afterPrevious && beforeNext) {
            list[i] = row;
            return i;
        }
    }
    for (auto it = taken.crbegin(); it != taken.crend(); ++it)
        list.removeAt(*it);
    for (const Row &row : changed)
        list.insert(std::lower_bound(list.cbegin(), list.cend(), row, inListOrder<Row>) - list.cbegin(), row);
    return -1;
}

// Rows the last merge wrote first, then sort order, creation instant, id.
template <class Row>
QList<Row> mergedFirst(QList<Row> rows, const QSet<QString> &merged)
{
    std::stable_sort(rows.begin(), rows.end(), [&merged](const Row &a, const Row &b) {
        const bool am = merged.contains(a.id), bm = merged.contains(b.id);
        if (am != bm)
            return am;
        return inListOrder(a, b);
    });
    return rows;
}

struct IdDiff {
    QStringList added;   // in the new list's order
    QStringList removed; // in the previous list's order
};

// The diff of a delivery of changed rows (putChangedRows): the ids it took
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
    IdDiff d;
    // The common deliveries need no sets of ids: a first list, an emptied
    // one, and the same ids in the same order (a list of 100,000 read again).
    if (previous.isEmpty() || next.isEmpty()) {
        d.added.reserve(next.size());
        for (const auto &r : next)
            d.added << r.id;
        d.removed.reserve(previous.size());
        for (const auto &r : previous)
            d.removed << r.id;
        return d;
    }
    if (previous.size() == next.size()
        && std::equal(previous.cbegin(), previous.cend(), next.cbegin(),
                      [](const auto &a, const auto &b) { return a.id == b.id; }))
        return d;
    QSet<QString> before, after;
    for (const auto &r : previous)
        before.insert(r.id);
    for (const auto &r : next)
        after.insert(r.id);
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

// Each id's position in a list (the first where it comes more than once); idOf reads an item's id.
template <class List, class IdOf>
QHash<QString, qsizetype> firstPositions(const List &items, IdOf idOf)
{
    QHash<QString, qsizetype> at;
    at.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        at.insert(idOf(items.at(i)), i);
    return at;
}

// The positions into a list of count items in the wanted order: those of
// the wanted ids the list holds (an id wanted twice where it first comes),
// then the rest in list order. positionOf gives an id's position, or -1.
QList<qsizetype> reorderedPositions(const QStringList &wanted, qsizetype count,
                                   const std::function<qsizetype(const QString &)> &positionOf);
// Whether positions leave every item where it is.
bool keepsOrder(const QList<qsizetype> &positions);

// The ids of the current list in the wanted order (as reorderedPositions).
QStringList reorderedIds(const QStringList &wanted, const QStringList &current);

// The writes that give ids in their order positions 0, 1, 2, ...: only
// values that move by more than kSortOrderEpsilon.
QList<QPair<QString, double>> sortOrderChanges(const QStringList &ordered, const QHash<QString, double> &known);

// The writes that put the current list into the wanted order (as
// reorderedIds, then sortOrderChanges). Empty when the order stays.
QList<QPair<QString, double>> reorderChanges(const QStringList &wanted, const QStringList &current,
                                             const QHash<QString, double> &known);

} // namespace listdelivery
