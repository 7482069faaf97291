#pragma once
// The working copy that reorder mode edits (`ReorderGroup` lists): the
// library as category groups, each a category and its prompts in display
// order. Nothing here touches the store; the commit merges the edited order
// back into the full prompt list, so that prompts the draft does not show
// (the trash, other categories) keep their places.

#include "data/records.h"

#include <QList>
#include <QStringList>

#include <functional>

struct ReorderGroup {
    model::PromptCategory category;
    QList<model::PromptEntry> prompts;
    friend bool operator==(const ReorderGroup &, const ReorderGroup &) = default;
};

namespace reorderdraft {

// The groups of the active prompts (in list order) by category: with all set, one per active category in
// category order (empty ones included); else the one group of filterCategoryId, none when it is not active.
QList<ReorderGroup> groupsOf(const QList<model::PromptCategory> &activeCategories,
                             const QList<model::PromptEntry> &prompts, bool all, const QString &filterCategoryId);

// Moves the group at from to to (final positions); unchanged when either is out of range or they are equal.
QList<ReorderGroup> moveGroup(QList<ReorderGroup> groups, int from, int to);
// Moves a prompt inside the group of categoryId; unchanged when the group or an index is missing.
QList<ReorderGroup> movePrompt(QList<ReorderGroup> groups, const QString &categoryId, int from, int to);
// Every group without the prompt.
QList<ReorderGroup> withoutPrompt(QList<ReorderGroup> groups, const QString &promptId);

// The new complete prompt order: the full list's ids, where each place held by a drafted prompt takes the
// next drafted prompt in group order.
QStringList mergedPromptOrder(const QList<model::PromptEntry> &allPrompts, const QList<ReorderGroup> &groups);
// The same, given each listed id's position in allPrompts (-1 for none).
QStringList mergedPromptOrder(const QList<model::PromptEntry> &allPrompts, const QList<ReorderGroup> &groups,
                              const std::function<qsizetype(const QString &)> &positionOf);
QStringList categoryOrder(const QList<ReorderGroup> &groups);

} // namespace reorderdraft
