/*
 * Derives which bars show from the scroll position, the settings, the search and the view, and
 * brings a newly made item into sight. Scroll events update two stored flags, and the shown states
 * are worked out from these on each read, so barsChanged must be emitted whenever an input
 * changes. A reveal runs in stages: wait for the lists to hold the item, find its row in the model
 * on display, then scroll to it while its id is pending. Since each stage can suspend, the object
 * and the view are checked again afterwards.
 */
#include "library/homebars.h"

#include "library/categorylistmodel.h"
#include "library/homelists.h"
#include "library/homesearchfilter.h"
#include "library/promptlistmodel.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>

HomeBars::HomeBars(const HomeLists &lists, const PromptListModel &prompts, const CategoryListModel &categories,
                   const HomeSearchFilter &filter, const HomeView &view, QObject *parent)
    : QObject(parent), m_lists(lists), m_prompts(prompts), m_categories(categories), m_filter(filter), m_view(view)
{}

bool HomeBars::topBarFloats() const { return m_view.settings.hideTopBarOnScroll && !m_filter.isSearchOpen(); }

// Both lists must be loaded, whichever tab is open. With hiding off, the stored flag does not
// count.
bool HomeBars::bottomBarShown() const
{
    if (m_view.mode != HomeView::ViewMode || m_filter.isSearchOpen() || !m_view.promptsLoaded
        || !m_view.categoriesLoaded)
        return false;
    return !m_view.settings.hideBottomBarOnScroll || m_barsVisible;
}

bool HomeBars::backToTopShown() const
{
    // The same conditions as for the bottom bar, with the last one reversed: once they hold,
    // exactly one of the two is shown.
    return m_view.mode == HomeView::ViewMode && !m_filter.isSearchOpen() && m_view.promptsLoaded
           && m_view.categoriesLoaded && m_view.settings.hideBottomBarOnScroll && !m_barsVisible;
}

void HomeBars::onListScrolled(qreal offset, int userDirection)
{
    bool visible = m_barsVisible;
    bool topHidden = m_topBarHidden;
    if (m_view.settings.hideBottomBarOnScroll)
        visible = barsVisibleAt(offset, m_scroller.startExtent(), m_scroller.endExtent(), m_lastScrollOffset);
    if (topBarFloats()) {
        // At or before the start extent the top bar comes back whatever the direction. Further
        // down only a user direction changes it, so a scroll with neither direction leaves it as
        // it was.
        if (offset <= m_scroller.startExtent())
            topHidden = false;
        else if (userDirection == HomeView::TowardsEnd)
            topHidden = true;
        else if (userDirection == HomeView::TowardsStart)
            topHidden = false;
    } else {
        topHidden = false;
    }
    // Stored only after barsVisibleAt has run, since that call needs the previous offset next to
    // the new one.
    m_lastScrollOffset = offset;
    if (visible != m_barsVisible || topHidden != m_topBarHidden) {
        m_barsVisible = visible;
        m_topBarHidden = topHidden;
        emit barsChanged();
    }
}

void HomeBars::refresh()
{
    // With hiding off the bars are always visible.
    if (!m_view.settings.hideBottomBarOnScroll)
        m_barsVisible = true;
    if (!topBarFloats())
        m_topBarHidden = false;
    // Emitted even when neither flag changed, because the shown states also depend on the mode,
    // the search and the loading.
    emit barsChanged();
}

void HomeBars::showBars()
{
    if (m_barsVisible)
        return;
    m_barsVisible = true;
    emit barsChanged();
}

qreal HomeBars::revealTopOffset() const
{
    return topRevealOffset(m_view.settings.hideTopBarOnScroll, m_filter.isSearchOpen(), m_topBarHidden, 0);
}

void HomeBars::setPending(QString &field, const QString &id)
{
    if (field == id)
        return;
    field = id;
    emit pendingChanged();
}

QCoro::Task<bool> HomeBars::waitForLists(std::function<bool()> holds)
{
    // The object can be destroyed while the coroutine is suspended, so each pass of the loop tests
    // this pointer before it reads a member.
    QPointer<HomeBars> self(this);
    const QDeadlineTimer deadline(kRevealWait);
    while (self && self->m_view.shown && !holds()) {
        const std::chrono::milliseconds remaining(deadline.remainingTime());
        if (remaining.count() <= 0)
            co_return false;
        // Each wait gets only the time that is left: a change after 600 ms that does not bring the
        // item leaves about 1400 ms of the 2000. The signal merely wakes the loop, and holds()
        // decides.
        auto changed = qCoro(self.data(), &HomeBars::listsChanged, remaining);
        co_await std::move(changed);
    }
    co_return self && self->m_view.shown;
}

QCoro::Task<bool> HomeBars::scrollPendingIntoView(QString *pending, QString id, int index, int count)
{
    QPointer<HomeBars> self(this);
    setPending(*pending, id);
    // The pending id is cleared however the scroll ends; a failure still reaches
    // the caller.
    auto settle = [self, pending, id] {
        // Another reveal may have put its own id in the field during the scroll; that id must
        // stay, so only an unchanged one is cleared.
        if (self && *pending == id) {
            self->setPending(*pending, QString());
            self->showBars();
        }
    };
    bool aligned = false;
    try {
        auto scrolling = scrollToListIndex(&m_scroller, index, count, revealTopOffset(),
                                           [self] { return self && self->m_view.shown; });
        aligned = co_await std::move(scrolling);
    } catch (...) {
        settle();
        throw;
    }
    settle();
    co_return aligned;
}

QCoro::Task<bool> HomeBars::revealNewPrompt(QString id)
{
    QPointer<HomeBars> self(this);
    const HomeLists &lists = m_lists;
    auto arriving = waitForLists([&lists, id] {
        const int i = lists.promptIndexOf(id);
        // A prompt that is listed but already in the trash does not count as arrived.
        return i >= 0 && !lists.prompts().at(i).whenDeleted;
    });
    const bool arrived = co_await std::move(arriving);
    if (!arrived || !self || m_view.currentTab != HomeView::PromptsTab || m_filter.isTrashView())
        co_return false;
    // The position and the count come from the model on display, not from HomeLists: the filter
    // can leave the prompt out, and its row there is the one to scroll to.
    const QStringList visible = m_prompts.ids();
    const int index = int(visible.indexOf(id));
    if (index < 0)
        co_return false;
    auto scrolling = scrollPendingIntoView(&m_pendingPromptId, id, index, int(visible.size()));
    co_return co_await std::move(scrolling);
}

QCoro::Task<bool> HomeBars::revealNewCategory(QString id)
{
    QPointer<HomeBars> self(this);
    const HomeLists &lists = m_lists;
    auto arriving = waitForLists([&lists, id] { return lists.isActiveCategory(id); });
    const bool arrived = co_await std::move(arriving);
    if (!arrived || !self || m_view.currentTab != HomeView::CategoriesTab)
        co_return false;
    // The tile model is asked separately, as an active category in HomeLists need not have its row
    // there yet.
    const int index = m_categories.indexOfId(id);
    if (index < 0)
        co_return false;
    auto scrolling = scrollPendingIntoView(&m_pendingCategoryId, id, index, m_categories.rowCount());
    co_return co_await std::move(scrolling);
}
