#pragma once
// Shared steps of the two lists' handling of a delivery: the order while
// merged ids are pending, the ids added and removed since the previous
// delivery, the sort-order arithmetic of new and reordered items, and the
// details of the row-update log line.

#include "core/datetime.h"
#include "core/orderedmap.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

namespace listdelivery {

inline constexpr int kPreviewIds = 5;
// Sort orders closer than this to their new position are left as they are.
inline constexpr double kSortOrderEpsilon = 1e-7;

// An item's place in the list's order, beside its id: the columns of its row that order it (a category's
// record holds no creation instant, and no record holds the sort order).
struct ListPlace {
    double sortOrder = 0;
    DateTime createdAt;
    friend bool operator==(const ListPlace &, const ListPlace &) = default;
};

// The list's order: sort order, then the creation instant, then id.
inline bool inListOrder(const ListPlace &a, const QString &aId, const ListPlace &b, const QString &bId)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.createdAt.microsSinceEpoch() != b.createdAt.microsSinceEpoch())
        return a.createdAt.microsSinceEpoch() < b.createdAt.microsSinceEpoch();
    return aId < bId;
}

// The same order of two rows.
template <class Row>
bool inListOrder(const Row &a, const Row &b)
{
    return inListOrder(ListPlace{a.sortOrder, a.createdAt}, a.id, ListPlace{b.sortOrder, b.createdAt}, b.id);
}

// The rows a list holds, as the records it publishes (the list shared with its state, so that a prompt is
// held once) and each one's place in the list's order, at the same positions.
template <class Record>
struct HeldList {
    QList<Record> records;
    QList<ListPlace> places;

    qsizetype size() const { return records.size(); }
    bool isEmpty() const { return records.isEmpty(); }
    const QString &idAt(qsizetype i) const { return records.at(i).id; }
    void append(const Record &record, const ListPlace &place)
    {
        records.append(record);
        places.append(place);
    }
    void append(const HeldList &other)
    {
        records.append(other.records);
        places.append(other.places);
    }
    void removeAt(qsizetype i)
    {
        records.removeAt(i);
        places.removeAt(i);
    }
    void insert(qsizetype i, const Record &record, const ListPlace &place)
    {
        records.insert(i, record);
        places.insert(i, place);
    }
    void reserve(qsizetype n)
    {
        records.reserve(n);
        places.reserve(n);
    }
    void squeeze()
    {
        records.squeeze();
        places.squeeze();
    }
    // The position at which an item at place with id goes in the list's order.
    qsizetype lowerBound(const ListPlace &place, const QString &id) const
    {
        qsizetype lo = 0, hi = size();
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (inListOrder(places.at(mid), idAt(mid), place, id))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
};

// Puts changed rows in place: the listed rows of the changed keys are taken
// out, then changed (the rows of those keys as they are now) go where the
// list's order puts them. The list must be in list order. takenIds, when
// given, receives the ids of the rows taken out, in the list's order. The
// list is changed in place, so a list shared with no one is not copied.
// Gives the position of a single row that goes over its own place (every
// other row where it was), else -1. That row's place is written, and its
// record too unless deferRecord: the caller then writes it.
template <class Record>
qsizetype putChangedRows(HeldList<Record> &list, const QSet<QString> &keys, const HeldList<Record> &changed,
                         QStringList *takenIds = nullptr, bool deferRecord = false)
{
    QList<qsizetype> taken;
    // One row written again where it stands in the list's order (an edit that kept its sort order) is found
    // by that order, without reading every id of the list.
    const auto inPlace = [&]() -> qsizetype {
        if (keys.size() != 1 || changed.size() != 1 || !keys.contains(changed.idAt(0)))
            return -1;
        const qsizetype at = list.lowerBound(changed.places.front(), changed.idAt(0));
        return at < list.size() && list.idAt(at) == changed.idAt(0) ? at : -1;
    }();
    if (inPlace >= 0) {
        taken.append(inPlace);
    } else if (keys.size() <= 4) {
        // A few keys (an edit) are compared as they are: cheaper than hashing every id of a long list.
        const QStringList few(keys.cbegin(), keys.cend());
        for (qsizetype i = 0; i < list.size(); ++i)
            if (few.contains(list.idAt(i)))
                taken.append(i);
    } else {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (keys.contains(list.idAt(i)))
                taken.append(i);
    }
    if (takenIds)
        for (const qsizetype i : taken)
            takenIds->append(list.idAt(i));
    // An edit that leaves a row where it was is written over it.
    if (taken.size() == 1 && changed.size() == 1 && list.idAt(taken.front()) == changed.idAt(0)) {
        const qsizetype i = taken.front();
        const ListPlace &place = changed.places.front();
        const QString &id = changed.idAt(0);
        const bool afterPrevious = i == 0 || inListOrder(list.places.at(i - 1), list.idAt(i - 1), place, id);
        const bool beforeNext = i + 1 == list.size() || inListOrder(place, id, list.places.at(i + 1), list.idAt(i + 1));
        if (afterPrevious && beforeNext) {
            list.places[i] = place;
            if (!deferRecord)
                list.records[i] = changed.records.front();
            return i;
        }
    }
    for (auto it = taken.crbegin(); it != taken.crend(); ++it)
        list.removeAt(*it);
    for (qsizetype c = 0; c < changed.size(); ++c)
        list.insert(list.lowerBound(changed.places.at(c), changed.idAt(c)), changed.records.at(c),
                    changed.places.at(c));
    return -1;
}

// Rows the last merge wrote first, then sort order, creation instant, id.
template <class Record>
HeldList<Record> mergedFirst(const HeldList<Record> &rows, const QSet<QString> &merged)
{
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool am = merged.contains(rows.idAt(a)), bm = merged.contains(rows.idAt(b));
        if (am != bm)
            return am;
        return inListOrder(rows.places.at(a), rows.idAt(a), rows.places.at(b), rows.idAt(b));
    });
    HeldList<Record> out;
    out.reserve(rows.size());
    for (const qsizetype i : order)
        out.append(rows.records.at(i), rows.places.at(i));
    return out;
}

struct IdDiff {
    QStringList added;   // in the new list's order
    QStringList removed; // in the previous list's order
};

// The diff of a delivery of changed rows (putChangedRows): the ids it took
// out of the list and the rows it put in.
template <class Record>
IdDiff diffChangedIds(const QStringList &takenIds, const QList<Record> &changed)
{
    const QSet<QString> taken(takenIds.cbegin(), takenIds.cend());
    QSet<QString> put;
    IdDiff d;
    for (const Record &r : changed) {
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

// An id's known sort order, if any.
using KnownSortOrder = std::function<std::optional<double>(const QString &id)>;

// The writes that give ids in their order positions 0, 1, 2, ...: only
// values that move by more than kSortOrderEpsilon.
QList<QPair<QString, double>> sortOrderChanges(const QStringList &ordered, const KnownSortOrder &known);

// The writes that put the current list into the wanted order (as
// reorderedIds, then sortOrderChanges). Empty when the order stays.
QList<QPair<QString, double>> reorderChanges(const QStringList &wanted, const QStringList &current,
                                             const KnownSortOrder &known);

} // namespace listdelivery
