#include "library/reorderdraft.h"

#include <QHash>
#include <QSet>

namespace reorderdraft {

namespace {

bool validMove(qsizetype size, int from, int to)
{
    return from != to && from >= 0 && to >= 0 && from < size && to < size;
}

} // namespace

QList<ReorderGroup> groupsOf(const QList<model::PromptCategory> &activeCategories,
                             const QList<model::PromptEntry> &prompts, bool all, const QString &filterCategoryId)
{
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
    for (ReorderGroup &g : groups)
        g.prompts.removeIf([&promptId](const model::PromptEntry &p) { return p.id == promptId; });
    return groups;
}

QStringList mergedPromptOrder(const QList<model::PromptEntry> &allPrompts, const QList<ReorderGroup> &groups)
{
    // A drafted prompt that left the list meanwhile takes no place.
    QSet<QString> listed;
    for (const model::PromptEntry &p : allPrompts)
        listed.insert(p.id);
    QStringList drafted;
    for (const ReorderGroup &g : groups)
        for (const model::PromptEntry &p : g.prompts)
            if (listed.contains(p.id))
                drafted.append(p.id);
    const QSet<QString> draftedIds(drafted.cbegin(), drafted.cend());
    QStringList order;
    order.reserve(allPrompts.size());
    qsizetype next = 0;
    for (const model::PromptEntry &p : allPrompts) {
        if (draftedIds.contains(p.id) && next < drafted.size())
            order.append(drafted.at(next++));
        else
            order.append(p.id);
    }
    return order;
}

QStringList categoryOrder(const QList<ReorderGroup> &groups)
{
    QStringList ids;
    ids.reserve(groups.size());
    for (const ReorderGroup &g : groups)
        ids.append(g.category.id);
    return ids;
}

} // namespace reorderdraft
