#include "library/homesearchfilter.h"

#include "data/categorylooks.h"
#include "library/homescreenstate.h"
#include "library/listscroller.h"

HomeSearchFilter::HomeSearchFilter(HomeScreenState &home) : QObject(&home), m_home(home) {}

QString HomeSearchFilter::filterCategoryName() const
{
    const model::PromptCategory *c = m_home.lists().categoryById(m_filter.categoryId);
    return c ? c->name : QString();
}

int HomeSearchFilter::filterIndex() const
{
    return m_home.lists().filterIndex(m_filter);
}

void HomeSearchFilter::refreshEntries()
{
    const HomeLists &lists = m_home.lists();
    const QList<model::PromptCategory> &active = lists.activeCategories();
    QList<FilterEntry> rows;
    rows.reserve(active.size() + 2);
    rows.append({0, FilterEntry::All, {}, {}, 0, 0, lists.activeTotal()});
    for (int i = 0; i < active.size(); ++i) {
        const model::PromptCategory &c = active.at(i);
        rows.append({i + 1, FilterEntry::Category, c.id, c.name, categoryIconInRange(c.icon), categoryRgb(c.color),
                     lists.activeCount(c.id)});
    }
    rows.append({-1, FilterEntry::Trash, {}, {}, 0, 0, lists.trashTotal()});
    m_entries.setRows(rows);
    // The chosen entry's name and count may have changed with them.
    emit filterChanged();
}

void HomeSearchFilter::reset()
{
    m_filter.trashView = false;
    m_filter.categoryId.clear();
}

void HomeSearchFilter::dropCategory()
{
    if (m_filter.categoryId.isEmpty() || m_home.lists().isActiveCategory(m_filter.categoryId))
        return;
    m_filter.categoryId.clear();
    changed();
}

void HomeSearchFilter::changed()
{
    emit filterChanged();
    m_home.refreshView();
}

void HomeSearchFilter::showFromStart()
{
    m_home.runLater([this] {
        m_home.scroller()->jumpToStart();
        m_home.bars()->showBars();
    });
}

void HomeSearchFilter::openCategory(const QString &categoryId)
{
    m_home.scroller()->jumpToStart();
    m_filter.categoryId = categoryId;
    m_filter.trashView = false;
    m_home.showPromptsTab(m_home.currentTab());
    changed();
}

void HomeSearchFilter::openTrashView()
{
    m_filter.trashView = true;
    m_filter.categoryId.clear();
    m_home.showPromptsTab(HomeScreenState::PromptsTab);
    changed();
    showFromStart();
}

void HomeSearchFilter::exitTrashAndFilter()
{
    reset();
    changed();
    m_home.scroller()->animateToStart();
}

void HomeSearchFilter::filterByPromptCategory(const QString &categoryId)
{
    m_home.runLater([this, categoryId] {
        m_filter.categoryId = m_filter.categoryId == categoryId ? QString() : categoryId;
        m_home.setPreviousTab(HomeScreenState::PromptsTab);
        changed();
        m_home.scroller()->jumpToStart();
    });
}

void HomeSearchFilter::chooseFilter(int value)
{
    const QList<model::PromptCategory> &active = m_home.lists().activeCategories();
    reset();
    if (value == -1)
        m_filter.trashView = true;
    else if (value > 0 && value <= active.size())
        m_filter.categoryId = active.at(value - 1).id;
    m_home.setPreviousTab(m_home.currentTab());
    changed();
    showFromStart();
}

void HomeSearchFilter::openSearch(const QString &initialText)
{
    if (m_home.currentTab() != HomeScreenState::PromptsTab || m_home.mode() != HomeScreenState::ViewMode)
        return;
    m_searchOpen = true;
    if (!initialText.isEmpty())
        m_filter.searchText = initialText;
    emit searchTextChanged();
    changed();
    emit m_home.searchFocusRequested();
    m_home.scroller()->animateToStart();
}

void HomeSearchFilter::exitSearchMode()
{
    if (!m_searchOpen && m_filter.searchText.isEmpty())
        return;
    m_searchOpen = false;
    m_filter.searchText.clear();
    emit searchTextChanged();
    changed();
    emit m_home.screenFocusRequested();
}

void HomeSearchFilter::setSearchText(const QString &text)
{
    if (text == m_filter.searchText)
        return;
    const bool queryChanged = searchQueryOf(text) != searchQuery();
    m_filter.searchText = text;
    emit searchTextChanged();
    if (queryChanged)
        m_home.refreshSearch();
}
