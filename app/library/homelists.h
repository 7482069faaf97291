#pragma once
// The home screen's derived lists, computed from the two provider lists:
// the active categories with their live and trashed prompt counts, the
// active prompts grouped by category, the base list of the prompts tab
// (the trash, one category, or everything), and the shown list (the base
// list narrowed by the search query). Lower-cased texts are made for every
// prompt on the first search and kept per prompt, so that a key press in
// search only scans them again; a library that is never searched never
// lower-cases a text. The prompts are a list of its own, or a list held
// elsewhere (the prompt list's state) that it reads where it is, so that an
// edit written there in place is not copied here.

#include "core/idpositions.h"
#include "data/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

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
    HomeLists();
    // Stops a making of the search's texts that is under way, and waits for its thread.
    ~HomeLists();
    HomeLists(const HomeLists &) = delete;
    HomeLists &operator=(const HomeLists &) = delete;

    void setCategories(const QList<model::PromptCategory> &categories);
    void setPrompts(const QList<model::PromptEntry> &prompts);
    // The prompts of a list held elsewhere, read where it is: the holder keeps it alive and tells these
    // lists of every change (followPrompts again, or updatePromptsInPlace) before anything reads them.
    void followPrompts(const QList<model::PromptEntry> &held);
    // The prompts after records changed in their places (positions into prompts): true when only their
    // texts changed, so counts, groups and every list's order stay as they were; else the whole list is
    // taken as by setPrompts (or followPrompts, for the list followed) and false is returned.
    bool updatePromptsInPlace(const QList<model::PromptEntry> &prompts, const QList<qsizetype> &positions);

    const QList<model::PromptCategory> &categories() const { return m_categories; }
    const QList<model::PromptEntry> &prompts() const { return *m_prompts; }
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
    // Whether a search for this base and query is kept, so that erasing back to it matches nothing again
    // (for tests).
    bool keepsSearch(const QList<int> &base, const QString &query) const;
    // -1 in the trash view, 0 without a filter, else the filter's place among the active categories plus 1
    // (0 when it is not among them).
    int filterIndex(const HomeFilter &filter) const;
    int promptIndexOf(const QString &id) const
    {
        return m_promptIndex.find(id, [this](int i) -> const QString & { return m_prompts->at(i).id; });
    }
    // The category of prompts().at(i) (trashed ones included), null when it is missing.
    const model::PromptCategory *categoryOfPrompt(int i) const
    {
        const int c = m_promptCategory.at(i);
        return c < 0 ? nullptr : &m_categories.at(c);
    }
    // Whether prompts().at(i) holds the query (lower-cased) in its title, body or category name.
    bool matches(int i, const QString &query) const;
    // Makes the lower-cased texts a search reads for more of the prompts, until about budgetMs have
    // passed; true once every prompt has them. Called while the search field is open and no key was
    // typed yet, so that the first key of a large library does not make them all at once.
    bool prepareSearch(qint64 budgetMs) const;
    // Makes those texts on a thread of its own, over the prompts as they are now (shared with it, not
    // copied), while this thread goes on drawing; called again, takes in what it made once it has finished,
    // and makes here the texts of prompts changed since it started. True once every prompt has them.
    bool prepareSearchAway() const;
    bool isSearchPrepared() const { return m_lowered; }

private:
    // A body and its lower-cased form, both in one byte a character when they are all Latin-1: at 100,000
    // prompts the lower-cased bodies in UTF-16 took about 80 MB once the search field had opened.
    struct Lowered {
        CompactText from;
        CompactText lowered;
    };
    // The prompt's id beside its title, for the lists that follow a changed one: the records it was made from
    // may be gone by then.
    struct LoweredTitle {
        QString id;
        QString from;
        int start = 0;
        int length = 0;
    };
    // The lower-cased texts of the prompts as they were when a thread of its own started making them.
    struct LoweredAway;
    // Takes in what that thread made for the prompts still as they were, making the others' here: Taken, or
    // Unfinished when it ended before it made them all, or Outdated when too many prompts changed meanwhile
    // (a list replaced whole) to make theirs here.
    enum class TakenIn { Taken, Unfinished, Outdated };
    TakenIn takeLoweredAway() const;
    mutable std::unique_ptr<LoweredAway> m_away;
    // Makes the lower-cased texts of prompts() from earlier ones (titles with the text they lie in, and bodies,
    // in one order): each carried over where its prompt, found by id, has the same title or body, the others
    // made here. False, with none made, when more than mostMadeHere bodies would be made here.
    bool carryLowered(const QList<LoweredTitle> &titles, const QString &titleText, const QList<Lowered> &bodies,
                      qsizetype mostMadeHere) const;
    // The lists of prompts() as it is now.
    void takePrompts();
    void recountPrompts();
    // Makes the lower-cased texts of every prompt, once.
    void ensureLowered() const;
    // matches() with the query also in the bodies' compact form, made once for a whole search.
    bool matches(int i, const QString &query, const CompactText &compactQuery) const;
    // The lower-cased title of prompts().at(i), once ensureLowered() ran.
    QStringView lowerTitle(int i) const
    {
        const LoweredTitle &t = m_lowerTitles.at(i);
        return QStringView(m_titleText).sliced(t.start, t.length);
    }
    // Appends the lower-cased title to the titles' text (from: the title it is made from; lowered, when
    // given, its lower-cased form made before).
    LoweredTitle appendTitle(const QString &id, const QString &from, std::optional<QStringView> lowered) const;
    // The titles' text without the parts no title uses any more.
    void compactTitles() const;
    QList<int> trashList() const;

    QList<model::PromptCategory> m_categories;
    QList<model::PromptCategory> m_activeCategories;
    QHash<QString, int> m_categoryIndex;
    QSet<QString> m_activeCategoryIds;
    QList<model::PromptEntry> m_ownPrompts;
    const QList<model::PromptEntry> *m_prompts = &m_ownPrompts;
    IdPositions m_promptIndex;
    // Per prompt, its category's place in m_categories (-1: missing) and whether it is in the trash.
    QList<int> m_promptCategory;
    std::vector<bool> m_promptTrashed;
    // Lower-cased title and body per prompt, in prompts() order, once m_lowered is set (before, those of
    // the first prompts as far as prepareSearch came), each beside the
    // text it was made from (shared with the record, not copied). The lower-cased titles stand one after
    // another in one text, so that a key in search reads them in a row rather than one allocation each.
    mutable bool m_lowered = false;
    mutable QList<LoweredTitle> m_lowerTitles;
    mutable QString m_titleText;
    // How much of m_titleText belongs to titles since edited.
    mutable qsizetype m_unusedTitleText = 0;
    mutable QList<Lowered> m_lowerBodies;
    // Per category, in m_categories order, its lower-cased name.
    QList<QString> m_lowerCategoryNames;
    QList<int> m_activeInCategoryOrder;
    QHash<QString, int> m_activeCounts;
    QHash<QString, int> m_trashCounts;
    int m_activeTotal = 0;
    int m_trashTotal = 0;
    // The searches typed in a row over one base list, each query holding the one before it (so each
    // narrowed the one before); dropped whenever the prompts or categories change. Erasing back to an
    // earlier query of the row gives its result again.
    struct LastSearch {
        QList<int> base;
        QString query;
        QList<int> shown;
    };
    static constexpr int kKeptSearches = 64;
    mutable QList<LastSearch> m_searches;
};
