#include "listdelivery.h"

#include "core/privacy.h"

#include <cmath>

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
    if (mergeLocalCount)
        m.insert(QStringLiteral("mergeLocalCount"), qint64(*mergeLocalCount));
    m.insert(QStringLiteral("replaceDispatched"), replaceDispatched);
    if (!diff.added.isEmpty())
        m.insert(QStringLiteral("addedPreview"), diff.added.mid(0, kPreviewIds));
    if (!diff.removed.isEmpty())
        m.insert(QStringLiteral("removedPreview"), diff.removed.mid(0, kPreviewIds));
    return m;
}

double nextSortOrder(const QHash<QString, double> &known, const QHash<QString, double> &pending, bool atTop)
{
    std::optional<double> lo, hi;
    const auto take = [&](double v) {
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
    };
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (!pending.contains(it.key()))
            take(it.value());
    for (const double v : pending)
        take(v);
    if (!lo)
        return 0;
    return atTop ? *lo - 1 : *hi + 1;
}

QStringList reorderedIds(const QStringList &wanted, const QStringList &current)
{
    if (wanted.isEmpty())
        return current;
    const QSet<QString> inList(current.cbegin(), current.cend());
    QStringList ordered;
    ordered.reserve(current.size());
    for (const QString &id : wanted)
        if (inList.contains(id))
            ordered << id;
    if (ordered.size() != current.size()) {
        const QSet<QString> placed(ordered.cbegin(), ordered.cend());
        for (const QString &id : current)
            if (!placed.contains(id))
                ordered << id;
    }
    return ordered;
}

QList<QPair<QString, double>> reorderChanges(const QStringList &wanted, const QStringList &current,
                                             const QHash<QString, double> &known)
{
    if (wanted.isEmpty() || current.isEmpty())
        return {};
    const QStringList ordered = reorderedIds(wanted, current);
    if (ordered == current)
        return {};
    QList<QPair<QString, double>> changes;
    QHash<QString, qsizetype> at; // a later occurrence overwrites the earlier value in place
    for (qsizetype j = 0; j < ordered.size(); ++j) {
        const QString &id = ordered[j];
        const double value = double(j);
        if (const auto it = known.constFind(id); it != known.cend() && std::abs(*it - value) <= kSortOrderEpsilon)
            continue;
        if (const auto pos = at.constFind(id); pos != at.cend())
            changes[*pos].second = value;
        else {
            at.insert(id, changes.size());
            changes.append({id, value});
        }
    }
    return changes;
}

} // namespace listdelivery
