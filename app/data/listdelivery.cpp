/*
 * Computes what a reorder must write and what a delivery logs, without touching a database or a
 * list. A reorder goes through reorderChanges: reorderedIds turns wanted ids into a full order by
 * way of reorderedPositions, and sortOrderChanges then reduces that order to the values that
 * really move.
 */
#include "listdelivery.h"

#include "core/privacy.h"

#include <cmath>
#include <vector>

namespace listdelivery {

OrderedMap rowsUpdateDetails(const QString &source, const QString &userId, qsizetype prevRowCount,
                             qsizetype nextRowCount, const IdDiff &diff, std::optional<qsizetype> mergeLocalCount,
                             bool replaceDispatched)
{
    OrderedMap m{{QStringLiteral("source"), source},
                 {QStringLiteral("userId"), maskId(userId)},
                 {QStringLiteral("prevRowCount"), qint64(prevRowCount)},
                 {QStringLiteral("nextRowCount"), qint64(nextRowCount)},
                 {QStringLiteral("addedCount"), qint64(diff.added.size())},
                 {QStringLiteral("removedCount"), qint64(diff.removed.size())}};
    // Left out when there is no count; a count of 0 is still logged, so the two cases stay
    // distinct.
    if (mergeLocalCount)
        m.insert(QStringLiteral("mergeLocalCount"), qint64(*mergeLocalCount));
    m.insert(QStringLiteral("replaceDispatched"), replaceDispatched);
    if (!diff.added.isEmpty())
        m.insert(QStringLiteral("addedPreview"), diff.added.mid(0, kPreviewIds));
    if (!diff.removed.isEmpty())
        m.insert(QStringLiteral("removedPreview"), diff.removed.mid(0, kPreviewIds));
    return m;
}

QList<qsizetype> reorderedPositions(const QStringList &wanted, qsizetype count,
                                   const std::function<qsizetype(const QString &)> &positionOf)
{
    QList<qsizetype> order;
    order.reserve(count);
    std::vector<bool> placed(size_t(count), false);
    for (const QString &id : wanted) {
        const qsizetype at = positionOf(id);
        // Skips unknown ids (-1), positions out of range and repeats. With count 4 and wanted
        // positions 2, 2, -1, 0 this places 2 and 0; the loop below adds 1 and 3.
        if (at >= 0 && at < count && !placed[size_t(at)]) {
            placed[size_t(at)] = true;
            order << at;
        }
    }
    // Stops as soon as the order is full, so the result holds each position exactly once.
    for (qsizetype i = 0; i < count && order.size() < count; ++i)
        if (!placed[size_t(i)])
            order << i;
    return order;
}

bool keepsOrder(const QList<qsizetype> &positions)
{
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (positions.at(i) != i)
            return false;
    return true;
}

QStringList reorderedIds(const QStringList &wanted, const QStringList &current)
{
    if (wanted.isEmpty())
        return current;
    // An id listed twice maps to its first position; the later one is still kept, among the rest.
    const QHash<QString, qsizetype> at = firstPositions(current, [](const QString &id) { return id; });
    QStringList ordered;
    ordered.reserve(current.size());
    for (const qsizetype i : reorderedPositions(wanted, current.size(), [&at](const QString &id) { return at.value(id, -1); }))
        ordered << current.at(i);
    return ordered;
}

QList<QPair<QString, double>> sortOrderChanges(const QStringList &ordered, const KnownSortOrder &known)
{
    QList<QPair<QString, double>> changes;
    for (qsizetype j = 0; j < ordered.size(); ++j) {
        const QString &id = ordered.at(j);
        const double value = double(j);
        // An id without a known sort order is always written. For the order b, a, c with known
        // values a=0, b=1, c=2, the result is b=0 and a=1, while c is skipped.
        if (const std::optional<double> was = known(id); was && std::abs(*was - value) <= kSortOrderEpsilon)
            continue;
        changes.append({id, value});
    }
    return changes;
}

QList<QPair<QString, double>> reorderChanges(const QStringList &wanted, const QStringList &current,
                                             const KnownSortOrder &known)
{
    if (wanted.isEmpty() || current.isEmpty())
        return {};
    const QStringList ordered = reorderedIds(wanted, current);
    // An unchanged order writes nothing, even when the known values are not 0, 1, 2: items at 5
    // and 7 stay there, though sortOrderChanges alone would renumber them to 0 and 1.
    if (ordered == current)
        return {};
    return sortOrderChanges(ordered, known);
}

} // namespace listdelivery
