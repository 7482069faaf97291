#include "library/homeselection.h"

#include "library/homescreenstate.h"

#include <QPointer>

HomeSelection::HomeSelection(HomeScreenState &home) : QObject(&home), m_home(home) {}

void HomeSelection::changed()
{
    emit selectionChanged();
    m_home.refreshSelection();
}

void HomeSelection::clear()
{
    if (m_ids.isEmpty())
        return;
    m_ids.clear();
    changed();
}

void HomeSelection::replace(const QStringList &ids)
{
    m_ids.clear();
    for (const QString &id : ids)
        m_ids.insert(id);
    changed();
}

QStringList HomeSelection::shownIds() const
{
    if (m_home.currentTab() != HomeScreenState::CategoriesTab)
        return m_home.visiblePromptIds();
    QStringList ids;
    for (const model::PromptCategory &c : m_home.lists().activeCategories())
        ids.append(c.id);
    return ids;
}

void HomeSelection::startSelection(const QString &id)
{
    m_home.filter()->exitSearchMode();
    m_ids.clear();
    if (!id.isEmpty())
        m_ids.insert(id);
    m_home.enterMode(HomeScreenState::SelectMode);
    emit selectionChanged();
    m_home.refreshSelection();
    m_home.runLater([this] { m_home.scroller()->jumpToStart(); });
}

void HomeSelection::addToSelection(const QString &id)
{
    if (m_ids.insert(id))
        changed();
}

void HomeSelection::removeFromSelection(const QString &id)
{
    if (!m_ids.remove(id))
        return;
    if (m_ids.isEmpty()) {
        endSelection();
        return;
    }
    changed();
}

void HomeSelection::endSelection()
{
    m_ids.clear();
    emit selectionChanged();
    m_home.enterMode(HomeScreenState::ViewMode);
}

void HomeSelection::longPress(const QString &id)
{
    switch (m_home.mode()) {
    case HomeScreenState::ViewMode:
        startSelection(id);
        break;
    case HomeScreenState::SelectMode:
        addToSelection(id);
        break;
    default:
        break;
    }
}

void HomeSelection::toggle(const QString &id)
{
    if (m_home.mode() != HomeScreenState::SelectMode)
        return;
    if (m_ids.contains(id))
        removeFromSelection(id);
    else
        addToSelection(id);
}

void HomeSelection::selectAll()
{
    if (!wholeListShown([this] { selectAll(); }))
        return;
    replace(shownIds());
}

bool HomeSelection::wholeListShown(const std::function<void()> &retry)
{
    if (m_home.currentTab() == HomeScreenState::CategoriesTab || m_home.promptsLoaded())
        return true;
    const int mode = m_home.mode();
    QPointer<HomeSelection> self(this);
    m_home.whenPromptsLoaded([self, mode, retry] {
        if (self && self->m_home.mode() == mode)
            retry();
    });
    return false;
}

void HomeSelection::invertSelection()
{
    if (!wholeListShown([this] { invertSelection(); }))
        return;
    const OrderedIdSet before = m_ids;
    QStringList next;
    for (const QString &id : shownIds())
        if (!before.contains(id))
            next.append(id);
    replace(next);
}
