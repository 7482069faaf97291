/*
 * Keeps one filter value (category or trash view, plus the search text) and turns the user's
 * choices into changes of it followed by signals. Nothing here builds the prompt rows: changed()
 * announces both the filter and the rows it calls for, while setSearchText reports a new query by
 * its own signal, so typing leaves the base list alone. The value is written before changed()
 * runs, because receivers read it back through the getters. The menu rows and chooseFilter share
 * one numbering and must change together.
 */
#include "library/homesearchfilter.h"

#include "data/categorylooks.h"

HomeSearchFilter::HomeSearchFilter(const HomeLists &lists, const HomeView &view, QObject *parent)
    : QObject(parent), m_lists(lists), m_view(view)
{}

QString HomeSearchFilter::filterCategoryName() const
{
    const model::PromptCategory *c = m_lists.categoryById(m_filter.categoryId);
    return c ? c->name : QString();
}

int HomeSearchFilter::filterIndex() const { return m_lists.filterIndex(m_filter); }

void HomeSearchFilter::refreshEntries()
{
    const QList<model::PromptCategory> &active = m_lists.activeCategories();
    QList<FilterEntry> rows;
    rows.reserve(active.size() + 2);
    // The first number of a row is what chooseFilter takes back: with two active categories the
    // rows carry 0, 1, 2 and -1.
    rows.append({0, FilterEntry::All, {}, {}, 0, 0, m_lists.activeTotal()});
    for (int i = 0; i < active.size(); ++i) {
        const model::PromptCategory &c = active.at(i);
        rows.append({i + 1, FilterEntry::Category, c.id, c.name, categoryIconInRange(c.icon), categoryRgb(c.color),
                     m_lists.activeCount(c.id)});
    }
    rows.append({-1, FilterEntry::Trash, {}, {}, 0, 0, m_lists.trashTotal()});
    m_entries.setRows(rows);
    // The chosen entry's name and count may have changed with them.
    emit filterChanged();
}

// Emits nothing, so the caller has to announce the change; the search text and the open search
// field stay as they are.
void HomeSearchFilter::reset()
{
    m_filter.trashView = false;
    m_filter.categoryId.clear();
}

void HomeSearchFilter::clear()
{
    reset();
    emit filterChanged();
}

void HomeSearchFilter::dropCategory()
{
    if (m_filter.categoryId.isEmpty() || m_lists.isActiveCategory(m_filter.categoryId))
        return;
    m_filter.categoryId.clear();
    changed();
}

void HomeSearchFilter::changed()
{
    emit filterChanged();
    emit shownListChanged();
}

void HomeSearchFilter::showFromStart()
{
    runWhileShown(this, m_view, [this] {
        emit scrollToStartRequested(false);
        emit barsRequested();
    });
}

void HomeSearchFilter::openCategory(const QString &categoryId)
{
    emit scrollToStartRequested(false);
    m_filter.categoryId = categoryId;
    m_filter.trashView = false;
    emit promptsTabRequested(m_view.currentTab);
    changed();
}

void HomeSearchFilter::openTrashView()
{
    m_filter.trashView = true;
    m_filter.categoryId.clear();
    emit promptsTabRequested(HomeView::PromptsTab);
    changed();
    showFromStart();
}

void HomeSearchFilter::exitTrashAndFilter()
{
    reset();
    changed();
    emit scrollToStartRequested(true);
}

void HomeSearchFilter::filterByPromptCategory(const QString &categoryId)
{
    runWhileShown(this, m_view, [this, categoryId] {
        // Compared when this step runs: with category A chosen, a press on A clears the filter and
        // a press on B switches to B.
        m_filter.categoryId = m_filter.categoryId == categoryId ? QString() : categoryId;
        emit previousTabChosen(HomeView::PromptsTab);
        changed();
        emit scrollToStartRequested(false);
    });
}

void HomeSearchFilter::chooseFilter(int value)
{
    const QList<model::PromptCategory> &active = m_lists.activeCategories();
    // Clearing first makes an out-of-range value mean all prompts: with three categories, 3 picks
    // index 2, while 4 leaves the filter empty.
    reset();
    if (value == -1)
        m_filter.trashView = true;
    else if (value > 0 && value <= active.size())
        m_filter.categoryId = active.at(value - 1).id;
    emit previousTabChosen(m_view.currentTab);
    changed();
    showFromStart();
}

void HomeSearchFilter::openSearch(const QString &initialText)
{
    if (m_view.currentTab != HomeView::PromptsTab || m_view.mode != HomeView::ViewMode)
        return;
    m_searchOpen = true;
    // An empty initial text keeps whatever search text is already there.
    if (!initialText.isEmpty())
        m_filter.searchText = initialText;
    emit searchTextChanged();
    changed();
    emit searchFocusRequested();
    emit scrollToStartRequested(true);
}

void HomeSearchFilter::exitSearchMode()
{
    if (!m_searchOpen && m_filter.searchText.isEmpty())
        return;
    m_searchOpen = false;
    m_filter.searchText.clear();
    emit searchTextChanged();
    changed();
    emit screenFocusRequested();
}

void HomeSearchFilter::setSearchText(const QString &text)
{
    if (text == m_filter.searchText)
        return;
    // Compared before the new text is stored, since searchQuery() reads the stored one; a text
    // that gives the same query updates the field without narrowing the list again.
    const bool newQuery = searchQueryOf(text) != searchQuery();
    m_filter.searchText = text;
    emit searchTextChanged();
    if (newQuery)
        emit queryChanged();
}
