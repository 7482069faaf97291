#pragma once
// What the category list and the prompt list differ in, for the shared list
// logic of listprovider.h: the provider class, the two twin tables and the
// record of each row, the logger and the words of the log lines, and the ids
// of the last merge that belong to the list.

#include "data/listrecords.h"
#include "data/storescope.h"
#include "data/tables.h"

class CategoriesProvider;
class PromptsProvider;

struct CategoryShape {
    using Provider = CategoriesProvider;
    using SyncedTable = db::PromptCategoriesTable;
    using LocalTable = db::PromptCategoriesLocalTable;
    using Record = model::PromptCategory;
    static constexpr const char *kLogger = "CategoriesProvider";
    static constexpr const char *kName = "Category";
    static constexpr const char *kPluralNoun = "categories";
    static constexpr const char *kNoun = "category";
    static QSet<QString> recentlyMergedIds(const StoreScope &scope) { return scope.recentlyMergedCategoryIds(); }
};

struct PromptShape {
    using Provider = PromptsProvider;
    using SyncedTable = db::PromptEntriesTable;
    using LocalTable = db::PromptEntriesLocalTable;
    using Record = model::PromptEntry;
    static constexpr const char *kLogger = "PromptsProvider";
    static constexpr const char *kName = "Prompt";
    static constexpr const char *kPluralNoun = "prompts";
    static constexpr const char *kNoun = "prompt";
    static QSet<QString> recentlyMergedIds(const StoreScope &scope) { return scope.recentlyMergedPromptIds(); }
};
