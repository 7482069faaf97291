/*
 * Works out which rows to write so that chosen sample categories and their prompts end up in the
 * library, then writes them. planSampleInsertion indexes the library by origin id and goes through
 * the chosen categories twice: the first pass settles each category's library id, the second files
 * the prompts under those ids. insertSampleCategories feeds it the providers' current state, a
 * real id source and the clock, and awaits the category write before the prompt write.
 */
#include "library/sampleinsertion.h"

#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "data/tables.h"

#include <QHash>

#include <algorithm>

namespace {

// Origin id -> item for the library items that came from the sample library; a later duplicate wins.
template <class Item>
QHash<QString, Item> sampleOriginIndex(const QList<Item> &items)
{
    QHash<QString, Item> index;
    // Items with any other origin id never enter the index, so the plan can neither match nor
    // overwrite them.
    for (const Item &item : items)
        if (isSampleId(item.originId))
            index.insert(item.originId, item);
    return index;
}

template <class T>
QList<T> inProcessingOrder(QList<T> list, bool atTop)
{
    // The list is the function's own copy, so the caller's order stays. A, B, C becomes C, B, A,
    // and placing each at the top in turn gives A, B, C again.
    if (atTop)
        std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

bool anyIdsAlreadyPresent(const QList<model::PromptCategory> &categories, const QList<model::PromptEntry> &prompts,
                          const QList<SampleCategory> &samples)
{
    // The deletion time is not looked at, so an item in the trash counts as present.
    QSet<QString> categoryOrigins, promptOrigins;
    for (const auto &c : categories)
        if (isSampleId(c.originId))
            categoryOrigins.insert(c.originId);
    for (const auto &p : prompts)
        if (isSampleId(p.originId))
            promptOrigins.insert(p.originId);
    for (const SampleCategory &s : samples) {
        if (categoryOrigins.contains(s.id))
            return true;
        for (const SampleItem &item : s.items)
            if (promptOrigins.contains(item.id))
                return true;
    }
    return false;
}

SampleInsertionPlan planSampleInsertion(const SampleInsertionInput &input)
{
    SampleInsertionPlan plan;
    QHash<QString, model::PromptCategory> categoryIndex = sampleOriginIndex(input.libraryCategories);
    QHash<QString, model::PromptEntry> promptIndex = sampleOriginIndex(input.libraryPrompts);
    const QList<SampleCategory> order = inProcessingOrder(input.chosen, input.atTop);

    for (const SampleCategory &s : order) {
        const auto existing = categoryIndex.constFind(s.id);
        model::PromptCategory c;
        if (existing == categoryIndex.cend()) {
            c = {input.newId(), s.id, s.name, s.color, s.icon, std::nullopt};
            plan.categoryWrites << c;
        } else if (input.replaceExisting) {
            // A trashed copy comes back with the catalogue's look.
            c = {existing->id, existing->originId, s.name, s.color, s.icon, std::nullopt};
            plan.categoryWrites << c;
        } else {
            c = *existing;
        }
        // The second pass reads the category's id from here. A kept category is put back
        // unchanged, and an id chosen twice finds the first one's entry instead of getting a
        // second new id.
        categoryIndex.insert(s.id, c);
    }

    for (const SampleCategory &s : order) {
        const model::PromptCategory c = categoryIndex.value(s.id);
        // A kept copy in the trash keeps its prompts out of the library as well.
        if (!input.replaceExisting && c.whenDeleted)
            continue;
        for (const SampleItem &item : inProcessingOrder(s.items, input.atTop)) {
            // The match is by origin id alone, so a prompt the user moved to another category is
            // still found. It then stays there when kept, and moves back to c when replaced.
            const auto existing = promptIndex.constFind(item.id);
            model::PromptEntry n;
            if (existing == promptIndex.cend()) {
                n = {input.newId(), item.id, item.title, item.prompt, c.id, input.now, std::nullopt};
                plan.promptWrites << n;
            } else if (input.replaceExisting) {
                // Keeps its sample origin even when it moves to a recreated category: the
                // prompt list treats a sample prompt moved into a copy of its own category
                // as unchanged by the user.
                n = {existing->id, existing->originId, item.title, item.prompt, c.id, existing->timestamp, std::nullopt};
                plan.promptWrites << n;
            } else {
                n = *existing;
            }
            promptIndex.insert(item.id, n);
        }
    }
    return plan;
}

// Both providers are used after a wait, so the caller must keep them alive until the task ends.
QCoro::Task<SampleInsertionCounts> insertSampleCategories(CategoriesProvider &categories, PromptsProvider &prompts,
                                                          QList<SampleCategory> chosen, bool replaceExisting,
                                                          bool atTop, bool expandByDefault)
{
    SampleInsertionInput input;
    input.libraryCategories = categories.state().categories;
    input.libraryPrompts = prompts.state().prompts;
    input.chosen = std::move(chosen);
    input.replaceExisting = replaceExisting;
    input.atTop = atTop;
    input.newId = [] { return db::newUuidDefault(); };
    input.now = DateTime::nowLocal();
    const SampleInsertionPlan plan = planSampleInsertion(input);
    if (!plan.categoryWrites.isEmpty()) {
        auto writing = categories.upsertCategories(plan.categoryWrites, atTop);
        co_await std::move(writing);
    }
    if (!plan.promptWrites.isEmpty()) {
        auto writing = prompts.upsertPrompts(plan.promptWrites, atTop, expandByDefault);
        co_await std::move(writing);
    }
    // Replaced items count as well as new ones, kept ones do not: a kept category that gains 3
    // prompts gives 0 and 3.
    co_return SampleInsertionCounts{int(plan.categoryWrites.size()), int(plan.promptWrites.size())};
}
