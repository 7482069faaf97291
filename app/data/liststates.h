#pragma once
// The immutable states the category and prompt lists publish, and the two
// update actions that replace them. Lists hold the records of the table in
// force in delivery order, trashed items included; screens pick what to show.

#include "data/orderedidset.h"
#include "data/records.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QStringList>

struct CategoryListState {
    QList<model::PromptCategory> categories;
    // False until the first delivery after start or after a data-source switch.
    bool loaded = false;
    friend bool operator==(const CategoryListState &, const CategoryListState &) = default;
};

struct PromptListState {
    QList<model::PromptEntry> prompts;
    bool loaded = false;
    // A copy of the collapsed ids taken when the state was made.
    OrderedIdSet collapsedIds;
    // The positions of the records that alone changed since the state before, each in its place (every
    // other record, the order and the collapsed ids as they were): a screen updates only those. Empty
    // when the state says nothing of what changed.
    QList<qsizetype> changedInPlace;
    // The ids whose collapsed state alone may have changed since the state before (the records, their order
    // and every other id's state as they were): a screen updates only those. Empty when the state says
    // nothing of what changed.
    QStringList collapseChanged;

    // Keeps `loaded`.
    PromptListState copyWith(QList<model::PromptEntry> nextPrompts, OrderedIdSet nextCollapsedIds) const
    {
        return {std::move(nextPrompts), loaded, std::move(nextCollapsedIds), {}, {}};
    }
    friend bool operator==(const PromptListState &, const PromptListState &) = default;
};

struct ReplaceCategoriesAction {
    QList<model::PromptCategory> categories;
    bool loaded = false;
    CategoryListState reduce() const { return {categories, loaded}; }
};

struct ReplacePromptsAction {
    QList<model::PromptEntry> prompts;
    bool loaded = false;
    OrderedIdSet collapsedIds;
    PromptListState reduce() const { return {prompts, loaded, collapsedIds, {}, {}}; }
};

Q_DECLARE_METATYPE(CategoryListState)
Q_DECLARE_METATYPE(PromptListState)
