#pragma once
// The home screen's derived lists, computed from the two provider lists:
// the active categories with their live and trashed prompt counts, the
// active prompts grouped by category, the base list of the prompts tab
// (the trash, one category, or everything), and the shown list (the base
// list narrowed by the search query). Lower-cased texts are kept per prompt
// so that a key press in search only scans them again.

#include "data/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the prompts tab is showing.
struct HomeFilter {
    bool trashView = false;
    QString categoryId; // empty: every category
    QString searchText; // as typed
    friend bool operator==(const HomeFilter &, const HomeFilter &) = default;
};

// The query of a search text: trimmed and lower-cased; empty means no search.
QString searchQueryOf(const QString &searchText);

// Groups prompts by category id (keeping their order within a group): the groups of the active categories in
// category order first, then the other groups in the order of their first prompt.
QList<int> orderByCategory(const QList<model::PromptCategory> &activeCategories,
                           const QList<model::PromptEntry> &prompts, const QList<int> &indexes);

class HomeLists {
public:
    void setCategories(const QList<model::PromptCategory> &categories);
    void setPrompts(const QList<model::PromptEntry> &prompts);

    const QList<model::PromptCategory> &categories() const { return m_categories; }
    const QList<model::PromptEntry> &prompts() const { return m_prompts; }
    const QList<model::PromptCategory> &activeCategories() const { return m_activeCategories; }
    // Any category by id, trashed ones included.
    const model::PromptCategory *categoryById(const QString &id) const;
    bool isActiveCategory(const QString &id) const;
    int activeCount(const QString &categoryId) const { return m_activeCounts.value(categoryId); }
    int trashCount(const QString &categoryId) const { return m_trashCounts.value(categoryId); }
    int activeTotal() const { return m_activeTotal; }
    int trashTotal() const { return m_trashTotal; }

    // Indexes into prompts().
    QList<int> baseList(const HomeFilter &filter) const;
    QList<int> shownList(const HomeFilter &filter) const;
    // Narrows a base list by the filter's query.
    QList<int> applySearch(const QList<int> &base, const QString &query) const;
    // Whether the last search may narrow the one for this base and query (for tests).
    bool narrowsLastSearch(const QList<int> &base, const QString &query) const;
    // -1 in the trash view, 0 without a filter, else the filter's place among the active categories plus 1
    // (0 when it is not among them).
    int filterIndex(const HomeFilter &filter) const;
    bool allCollapsed(const QList<int> &base, const QSet<QString> &collapsedIds) const;
    int promptIndexOf(const QString &id) const { return m_promptIndex.value(id, -1); }
    // The lower-cased title and body of prompts().at(i).
    const QString &lowerTitle(int i) const { return m_lowerTitles.at(i); }
    const QString &lowerBody(int i) const { return m_lowerBodies.at(i); }

private:
    void recountPrompts();
    bool matches(int i, const QString &query) const;
    QList<int> trashList() const;

    QList<model::PromptCategory> m_categories;
    QList<model::PromptCategory> m_activeCategories;
    QHash<QString, int> m_categoryIndex;
    QSet<QString> m_activeCategoryIds;
    QList<model::PromptEntry> m_prompts;
    QHash<QString, int> m_promptIndex;
    // Lower-cased title and body per prompt, in prompts() order.
    QList<QString> m_lowerTitles;
    QList<QString> m_lowerBodies;
    QHash<QString, QString> m_lowerCategoryNames;
    QList<int> m_activeInCategoryOrder;
    QHash<QString, int> m_activeCounts;
    QHash<QString, int> m_trashCounts;
    int m_activeTotal = 0;
    int m_trashTotal = 0;
    // The last search, dropped whenever the prompts or categories change.
    struct LastSearch {
        QList<int> base;
        QString query;
        QList<int> shown;
    };
    mutable std::optional<LastSearch> m_lastSearch;
};
