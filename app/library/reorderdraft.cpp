/*
 * Builds, edits and reads back a reorder draft with functions that keep no state. The editing
 * functions take the draft by value and return the changed copy, so the caller must keep the
 * result. At the end, mergedPromptOrder and categoryOrder turn the draft into lists of ids.
 */
#include "library/reorderdraft.h"

#include "data/listdelivery.h"

#include <QHash>

#include <vector>

namespace reorderdraft {

namespace {

bool validMove(qsizetype size, int from, int to)
{
    // QList::move needs both positions to exist. As to is the final position, the last one in a
    // list of 3 is 2, not 3.
    return from != to && from >= 0 && to >= 0 && from < size && to < size;
}

} // namespace

QList<ReorderGroup> groupsOf(const QList<model::PromptCategory> &activeCategories,
                             const QList<model::PromptEntry> &prompts, bool all, const QString &filterCategoryId)
{
    // Filled in list order, which thereby becomes the order inside each group. Prompts of a
    // category that is not active are gathered too, but reach no group.
    QHash<QString, QList<model::PromptEntry>> byCategory;
    for (const model::PromptEntry &p : prompts) {
        if (!p.whenDeleted)
            byCategory[p.categoryId].append(p);
    }
    QList<ReorderGroup> groups;
    for (const model::PromptCategory &c : activeCategories) {
        if (all || c.id == filterCategoryId)
            groups.append({c, byCategory.value(c.id)});
    }
    return groups;
}

QList<ReorderGroup> moveGroup(QList<ReorderGroup> groups, int from, int to)
{
    if (validMove(groups.size(), from, to))
        groups.move(from, to);
    return groups;
}

QList<ReorderGroup> movePrompt(QList<ReorderGroup> groups, const QString &categoryId, int from, int to)
{
    for (ReorderGroup &g : groups) {
        if (g.category.id != categoryId)
            continue;
        if (validMove(g.prompts.size(), from, to))
            g.prompts.move(from, to);
        break;
    }
    return groups;
}

QList<ReorderGroup> withoutPrompt(QList<ReorderGroup> groups, const QString &promptId)
{
    // Goes through all groups, so the caller need not know the prompt's category.
    for (ReorderGroup &g : groups)
        g.prompts.removeIf([&promptId](const model::PromptEntry &p) { return p.id == promptId; });
    return groups;
}

QStringList mergedPromptOrder(const QList<model::PromptEntry> &allPrompts, const QList<ReorderGroup> &groups)
{
    // Indexed once, so that each drafted prompt is looked up by hash instead of by a scan of the
    // full list.
    const QHash<QString, qsizetype> at =
        listdelivery::firstPositions(allPrompts, [](const model::PromptEntry &p) { return p.id; });
    return mergedPromptOrder(allPrompts, groups, [&at](const QString &id) { return at.value(id, -1); });
}

// Full list a, b, x, c and draft c, a, b: the places of a, b and c are marked, x is not, and the
// result is c, a, x, b. The draft must hold each prompt once, since a repeated id would mark one
// place but queue two ids.
QStringList mergedPromptOrder(const QList<model::PromptEntry> &allPrompts, const QList<ReorderGroup> &groups,
                              const std::function<qsizetype(const QString &)> &positionOf)
{
    // A drafted prompt that left the list meanwhile takes no place.
    std::vector<bool> isDrafted(size_t(allPrompts.size()), false);
    QStringList drafted;
    drafted.reserve(allPrompts.size());
    for (const ReorderGroup &g : groups)
        for (const model::PromptEntry &p : g.prompts) {
            const qsizetype at = positionOf(p.id);
            if (at >= 0 && at < allPrompts.size()) {
                isDrafted[size_t(at)] = true;
                drafted.append(p.id);
            }
        }
    QStringList order;
    order.reserve(allPrompts.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < allPrompts.size(); ++i) {
        if (isDrafted[size_t(i)] && next < drafted.size())
            order.append(drafted.at(next++));
        else
            order.append(allPrompts.at(i).id);
    }
    return order;
}

// Covers the draft's groups only: a draft filtered to one category gives one id.
QStringList categoryOrder(const QList<ReorderGroup> &groups)
{
    QStringList ids;
    ids.reserve(groups.size());
    for (const ReorderGroup &g : groups)
        ids.append(g.category.id);
    return ids;
}

} // namespace reorderdraft
