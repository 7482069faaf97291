#include "sortplacement.h"

#include <QMap>

#include <algorithm>

namespace rowmaps {

namespace {

QVariantList firstIds(const QStringList &ids)
{
    QVariantList out;
    for (const QString &id : ids.mid(0, kMaxSamples))
        out << id;
    return out;
}

} // namespace

double sortOrderOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return 0;
    }
}

QList<SortPlacementItem> sortPlacementItems(const QList<RowMap> &localRows, const QHash<QString, QString> &targetIds,
                                            const QSet<QString> &existingIds)
{
    QList<SortPlacementItem> out;
    for (const RowMap &row : localRows) {
        const auto id = rowId(row);
        if (!id)
            continue;
        const QString written = targetIds.value(*id);
        if (written.isEmpty() || existingIds.contains(written))
            continue;
        const QVariant sort = row.value(QStringLiteral("sort_order"));
        out << SortPlacementItem{written, rowOriginId(row), sortOrderOf(sort),
                                 timeOrEpoch(row.value(QStringLiteral("created_at")))};
    }
    return out;
}

int compareSortPlacement(const SortPlacementItem &a, const SortPlacementItem &b)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder ? -1 : 1;
    if (a.createdAt.microsSinceEpoch() != b.createdAt.microsSinceEpoch())
        return a.createdAt.microsSinceEpoch() < b.createdAt.microsSinceEpoch() ? -1 : 1;
    return a.id < b.id ? -1 : (a.id == b.id ? 0 : 1);
}

QHash<QString, double> sortOrdersAheadOf(QList<SortPlacementItem> &items, std::optional<double> lowest)
{
    if (items.isEmpty())
        return {};
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return compareSortPlacement(a, b) < 0; });
    const double base = lowest ? *lowest - double(items.size()) : 0.0;
    QHash<QString, double> out;
    for (qsizetype i = 0; i < items.size(); ++i)
        out.insert(items[i].id, base + double(i));
    return out;
}

std::optional<double> minSortOrder(const QList<SortPlacementItem> &items)
{
    if (items.isEmpty())
        return std::nullopt;
    return std::min_element(items.begin(), items.end(),
                            [](const auto &a, const auto &b) { return a.sortOrder < b.sortOrder; })
        ->sortOrder;
}

std::optional<double> maxSortOrder(const QList<SortPlacementItem> &items)
{
    if (items.isEmpty())
        return std::nullopt;
    return std::max_element(items.begin(), items.end(),
                            [](const auto &a, const auto &b) { return a.sortOrder < b.sortOrder; })
        ->sortOrder;
}

QList<SortPlacementItem> filterRowsByIdSet(const QList<SortPlacementItem> &items, const QSet<QString> &ids)
{
    QList<SortPlacementItem> out;
    for (const auto &item : items)
        if (!ids.contains(item.id))
            out << item;
    return out;
}

void addSortOrderStats(OrderedMap &log, const QString &prefix, const QList<SortPlacementItem> &items)
{
    if (items.isEmpty())
        return;
    log.insert(prefix + QStringLiteral("MinSortOrder"), *minSortOrder(items));
    log.insert(prefix + QStringLiteral("MaxSortOrder"), *maxSortOrder(items));
    QList<SortPlacementItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return compareSortPlacement(a, b) < 0; });
    QVariantList preview;
    for (const auto &item : sorted.mid(0, kMaxSamples)) {
        OrderedMap entry{{QStringLiteral("id"), item.id},
                         {QStringLiteral("sortOrder"), item.sortOrder},
                         {QStringLiteral("createdAt"), item.createdAt.toUtc().toIsoUtc()}};
        if (item.originId)
            entry.insert(QStringLiteral("originId"), *item.originId);
        preview << QVariant::fromValue(entry);
    }
    log.insert(prefix + QStringLiteral("Preview"), preview);
}

SortOrderCollisionReport findSortOrderCollisions(const QList<SortPlacementItem> &local,
                                                 const QList<SortPlacementItem> &remote)
{
    SortOrderCollisionReport report;
    if (local.isEmpty() || remote.isEmpty())
        return report;
    QMap<double, QStringList> localIds, remoteIds;
    for (const auto &item : local)
        localIds[item.sortOrder] << item.id;
    for (const auto &item : remote)
        remoteIds[item.sortOrder] << item.id;
    for (auto it = remoteIds.cbegin(); it != remoteIds.cend(); ++it) {
        const auto mine = localIds.constFind(it.key());
        if (mine == localIds.cend())
            continue;
        report.total += int(mine->size() + it->size());
        if (report.samples.size() < kMaxSamples)
            report.samples << OrderedMap{{QStringLiteral("sortOrder"), it.key()},
                                         {QStringLiteral("localIds"), firstIds(*mine)},
                                         {QStringLiteral("remoteIds"), firstIds(*it)}};
    }
    return report;
}

} // namespace rowmaps
