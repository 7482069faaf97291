#pragma once
// Sort placement of merged rows: local items that are new to the account
// get sort orders right before the account's remaining items, in their own
// former order, plus the diagnostics the merge logs about sort orders.

#include "data/rowmaps.h"

namespace rowmaps {

// A sort order as the merge reads it: a number as a real, anything else 0.
double sortOrderOf(const QVariant &value);

struct SortPlacementItem {
    QString id; // the id the row will have in the account
    std::optional<QString> originId;
    double sortOrder = 0;
    DateTime createdAt;
    friend bool operator==(const SortPlacementItem &, const SortPlacementItem &) = default;
};

struct SortOrderCollisionReport {
    int total = 0;
    QList<OrderedMap> samples;
};

// The local rows that the merge writes under a target id that does not exist
// in the account yet.
QList<SortPlacementItem> sortPlacementItems(const QList<RowMap> &localRows, const QHash<QString, QString> &targetIds,
                                            const QSet<QString> &existingIds);
// By sort order, then creation time, then id.
int compareSortPlacement(const SortPlacementItem &a, const SortPlacementItem &b);
// Sorts the items and numbers them from (lowest - count), or from 0 without
// a lowest value.
QHash<QString, double> sortOrdersAheadOf(QList<SortPlacementItem> &items, std::optional<double> lowest);
std::optional<double> minSortOrder(const QList<SortPlacementItem> &items);
std::optional<double> maxSortOrder(const QList<SortPlacementItem> &items);
// The items whose id is not in the set.
QList<SortPlacementItem> filterRowsByIdSet(const QList<SortPlacementItem> &items, const QSet<QString> &ids);

// Adds <prefix>MinSortOrder, <prefix>MaxSortOrder and <prefix>Preview.
void addSortOrderStats(OrderedMap &log, const QString &prefix, const QList<SortPlacementItem> &items);
SortOrderCollisionReport findSortOrderCollisions(const QList<SortPlacementItem> &local,
                                                 const QList<SortPlacementItem> &remote);

} // namespace rowmaps
