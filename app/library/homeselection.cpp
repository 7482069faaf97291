/*
 * Holds the picked ids as an ordered set and reports its changes by signals; the mode itself is
 * only requested, never set here. Presses go through longPress or toggle, which read the current
 * mode to decide between starting, adding and removing. selectAll and invertSelection work on the
 * whole shown list, so before the prompts are loaded they put themselves off through
 * wholeListShown and run again later.
 */
#include "library/homeselection.h"

#include "library/homelists.h"
#include "library/promptlistmodel.h"

#include <QPointer>

HomeSelection::HomeSelection(const HomeLists &lists, const PromptListModel &prompts, const HomeView &view,
                             PromptsLoadedSteps &afterPromptsLoaded, QObject *parent)
    : QObject(parent), m_lists(lists), m_prompts(prompts), m_view(view), m_afterPromptsLoaded(afterPromptsLoaded)
{}

void HomeSelection::changed()
{
    emit selectionChanged();
    emit marksChanged();
}

void HomeSelection::clear()
{
    // An already empty set stays silent, so a mode change that clears it again causes no second
    // redraw.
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
    if (m_view.currentTab != HomeView::CategoriesTab)
        return m_prompts.ids();
    QStringList ids;
    for (const model::PromptCategory &c : m_lists.activeCategories())
        ids.append(c.id);
    return ids;
}

void HomeSelection::startSelection(const QString &id)
{
    emit searchExitRequested();
    // The set is filled before select mode is requested, so whatever reacts to the new mode
    // already finds the picked id.
    m_ids.clear();
    if (!id.isEmpty())
        m_ids.insert(id);
    emit modeRequested(HomeView::SelectMode);
    emit selectionChanged();
    emit marksChanged();
    runWhileShown(this, m_view, [this] { emit scrollToStartRequested(); });
}

void HomeSelection::addToSelection(const QString &id)
{
    // Adding an id that is already picked changes nothing and emits nothing.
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
    // Emptied before the mode request, so the clear() that leaving select mode brings finds
    // nothing left to do.
    m_ids.clear();
    emit selectionChanged();
    emit modeRequested(HomeView::ViewMode);
}

void HomeSelection::longPress(const QString &id)
{
    switch (m_view.mode) {
    case HomeView::ViewMode:
        startSelection(id);
        break;
    case HomeView::SelectMode:
        addToSelection(id);
        break;
    default:
        break;
    }
}

void HomeSelection::toggle(const QString &id)
{
    if (m_view.mode != HomeView::SelectMode)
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
    if (m_view.currentTab == HomeView::CategoriesTab || m_view.promptsLoaded)
        return true;
    // The mode at the time of the request is kept: a retry that comes after the user left select
    // mode is dropped. The guarded pointer is tested first because retry itself holds a plain
    // this.
    const int mode = m_view.mode;
    QPointer<HomeSelection> self(this);
    m_afterPromptsLoaded.run([self, mode, retry] {
        if (self && self->m_view.mode == mode)
            retry();
    });
    return false;
}

void HomeSelection::invertSelection()
{
    if (!wholeListShown([this] { invertSelection(); }))
        return;
    // With a, b and c shown and b and x picked, the result is a and c, in the shown order.
    const OrderedIdSet before = m_ids;
    QStringList next;
    for (const QString &id : shownIds())
        if (!before.contains(id))
            next.append(id);
    replace(next);
}
