#include "library/homebars.h"

#include "library/homescreenstate.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>

HomeBars::HomeBars(HomeScreenState &home) : QObject(&home), m_home(home) {}

bool HomeBars::topBarFloats() const
{
    return m_home.hideTopBarOnScroll() && !m_home.filter()->isSearchOpen();
}

bool HomeBars::bottomBarShown() const
{
    if (m_home.mode() != HomeScreenState::ViewMode || m_home.filter()->isSearchOpen() || !m_home.promptsLoaded()
        || !m_home.categoriesLoaded())
        return false;
    return !m_home.hideBottomBarOnScroll() || m_barsVisible;
}

bool HomeBars::backToTopShown() const
{
    return m_home.mode() == HomeScreenState::ViewMode && !m_home.filter()->isSearchOpen() && m_home.promptsLoaded()
        && m_home.categoriesLoaded() && m_home.hideBottomBarOnScroll() && !m_barsVisible;
}

void HomeBars::onListScrolled(qreal offset, int userDirection)
{
    bool visible = m_barsVisible;
    bool topHidden = m_topBarHidden;
    if (m_home.hideBottomBarOnScroll())
        visible = barsVisibleAt(offset, m_scroller.startExtent(), m_scroller.endExtent(), m_lastScrollOffset);
    if (topBarFloats()) {
        if (offset <= m_scroller.startExtent())
            topHidden = false;
        else if (userDirection == HomeScreenState::TowardsEnd)
            topHidden = true;
        else if (userDirection == HomeScreenState::TowardsStart)
            topHidden = false;
    } else {
        topHidden = false;
    }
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
    if (!m_home.hideBottomBarOnScroll())
        m_barsVisible = true;
    if (!topBarFloats())
        m_topBarHidden = false;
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
    return topRevealOffset(m_home.hideTopBarOnScroll(), m_home.filter()->isSearchOpen(), m_topBarHidden, 0);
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
    QPointer<HomeScreenState> home(&m_home);
    const QDeadlineTimer deadline(kRevealWait);
    while (home && home->shown() && !holds()) {
        const std::chrono::milliseconds remaining(deadline.remainingTime());
        if (remaining.count() <= 0)
            co_return false;
        auto changed = qCoro(home.data(), &HomeScreenState::listsChanged, remaining);
        co_await std::move(changed);
    }
    co_return home && home->shown();
}

QCoro::Task<bool> HomeBars::scrollPendingIntoView(QString *pending, QString id, int index, int count)
{
    QPointer<HomeBars> self(this);
    setPending(*pending, id);
    // The pending id is cleared however the scroll ends; a failure still reaches
    // the caller.
    auto settle = [self, pending, id] {
        if (self && *pending == id) {
            self->setPending(*pending, QString());
            self->showBars();
        }
    };
    QPointer<HomeScreenState> home(&m_home);
    bool aligned = false;
    try {
        auto scrolling
            = scrollToListIndex(&m_scroller, index, count, revealTopOffset(), [home] { return home && home->shown(); });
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
    const HomeLists &lists = m_home.lists();
    auto arriving = waitForLists([&lists, id] {
        const int i = lists.promptIndexOf(id);
        return i >= 0 && !lists.prompts().at(i).whenDeleted;
    });
    const bool arrived = co_await std::move(arriving);
    if (!arrived || !self || m_home.currentTab() != HomeScreenState::PromptsTab || m_home.filter()->isTrashView())
        co_return false;
    const QStringList visible = m_home.visiblePromptIds();
    const int index = int(visible.indexOf(id));
    if (index < 0)
        co_return false;
    auto scrolling = scrollPendingIntoView(&m_pendingPromptId, id, index, int(visible.size()));
    co_return co_await std::move(scrolling);
}

QCoro::Task<bool> HomeBars::revealNewCategory(QString id)
{
    QPointer<HomeBars> self(this);
    const HomeLists &lists = m_home.lists();
    auto arriving = waitForLists([&lists, id] { return lists.isActiveCategory(id); });
    const bool arrived = co_await std::move(arriving);
    if (!arrived || !self || m_home.currentTab() != HomeScreenState::CategoriesTab)
        co_return false;
    const int index = m_home.categoryModel()->indexOfId(id);
    if (index < 0)
        co_return false;
    auto scrolling = scrollPendingIntoView(&m_pendingCategoryId, id, index, m_home.categoryModel()->rowCount());
    co_return co_await std::move(scrolling);
}
