/*
 * Builds a draft of category groups when reorder mode starts, replaces it on each move and turns
 * it into id orders at the end. An edit goes through a reorderdraft function that returns a new
 * list, and publish() then hands the draft to the rows model and signals the change. The mode
 * itself lives in the shared view, so it is requested by signal and has to have changed before
 * publish() tells readers of active(). m_epoch marks each start and end, which lets a delayed step
 * see that its session is over.
 */
#include "library/homereorder.h"

#include "core/coro.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "library/homelists.h"
#include "library/homesearchfilter.h"

#include <QPointer>
#include <QTimer>

HomeReorder::HomeReorder(const HomeLists &lists, const HomeSearchFilter &filter, const HomeView &view,
                         const HomeStores &stores, PromptsLoadedSteps &afterPromptsLoaded, QObject *parent)
    : QObject(parent), m_lists(lists), m_filter(filter), m_view(view), m_stores(stores),
      m_afterPromptsLoaded(afterPromptsLoaded)
{}

bool HomeReorder::active() const { return m_view.reordering(); }

bool HomeReorder::dragging() const { return m_view.mode == HomeView::ReorderDragMode; }

void HomeReorder::publish()
{
    m_model.setGroups(m_groups, m_collapsed);
    emit reorderChanged();
}

void HomeReorder::reset()
{
    // The screen calls this on a change to any mode outside reordering, mostly with nothing to
    // drop; the model and its readers are then left alone.
    if (m_groups.isEmpty() && m_collapsed.isEmpty() && !m_settled)
        return;
    m_groups.clear();
    m_collapsed.clear();
    m_settled = false;
    ++m_epoch;
    publish();
}

void HomeReorder::startReorder()
{
    if (m_view.mode != HomeView::ViewMode)
        return;
    // The groups are made of every prompt: until the list is whole, reorder mode waits for it.
    if (!m_view.promptsLoaded) {
        QPointer<HomeReorder> self(this);
        m_afterPromptsLoaded.run([self] {
            if (self)
                self->startReorder();
        });
        return;
    }
    const bool onCategories = m_view.currentTab == HomeView::CategoriesTab;
    if (!onCategories) {
        if (m_view.currentTab != HomeView::PromptsTab || m_filter.isTrashView() || !m_filter.searchQuery().isEmpty())
            return;
        emit searchExitRequested();
    }
    const QString filterId = onCategories ? QString() : m_filter.selectedCategoryId();
    const HomeLists &lists = m_lists;
    QList<ReorderGroup> groups =
        reorderdraft::groupsOf(lists.activeCategories(), lists.prompts(), filterId.isEmpty(), filterId);
    if (groups.isEmpty())
        return;
    // The draft is in place before the mode is requested, so whoever reacts to the mode change
    // already finds the groups.
    m_groups = std::move(groups);
    m_collapsed.clear();
    if (onCategories)
        for (const ReorderGroup &g : m_groups)
            m_collapsed.insert(g.category.id);
    m_settled = false;
    emit modeRequested(HomeView::ReorderMode);
    publish();
    const int epoch = ++m_epoch;
    // From the first frame on, every card in the groups is drawn collapsed.
    QPointer<HomeReorder> self(this);
    // The zero timer fires after control is back in the event loop. Leaving and starting again
    // before that raises m_epoch from, say, 3 to 5, so the step that kept 3 does nothing.
    QTimer::singleShot(0, this, [self, epoch] {
        if (!self || !self->m_view.shown || !self->active() || self->m_epoch != epoch)
            return;
        self->m_settled = true;
        emit self->reorderChanged();
    });
    emit scrollToStartRequested(false);
}

void HomeReorder::leave()
{
    // Emptying the draft first makes the reset() that the mode change triggers return early, so
    // the change is published once, below.
    m_groups.clear();
    m_collapsed.clear();
    m_settled = false;
    emit modeRequested(HomeView::ViewMode);
    ++m_epoch;
    publish();
    emit scrollToStartRequested(true);
}

void HomeReorder::cancelReorder()
{
    if (active())
        leave();
}

void HomeReorder::finishReorder()
{
    detachTask(QStringLiteral("Finish reorder"), finishReorderTask());
}

QCoro::Task<void> HomeReorder::finishReorderTask()
{
    if (!active())
        co_return;
    if (m_groups.isEmpty()) {
        leave();
        co_return;
    }
    // Both orders are taken before leave(), which empties m_groups.
    const QStringList promptOrder = reorderdraft::mergedPromptOrder(
        m_lists.prompts(), m_groups, [this](const QString &id) { return qsizetype(m_lists.promptIndexOf(id)); });
    const QStringList categoryOrder = reorderdraft::categoryOrder(m_groups);
    leave();
    if (categoryOrder.size() > 1) {
        if (CategoriesProvider *categories = m_stores.categories) {
            auto ordering = categories->reorderCategories(categoryOrder);
            co_await std::move(ordering);
        }
    }
    if (PromptsProvider *prompts = m_stores.prompts) {
        auto ordering = prompts->reorderPrompts(promptOrder);
        co_await std::move(ordering);
    }
}

void HomeReorder::moveGroup(int from, int to)
{
    QList<ReorderGroup> next = reorderdraft::moveGroup(m_groups, from, to);
    // Dropping an item where it was gives an equal list, and nothing is published.
    if (next == m_groups)
        return;
    m_groups = std::move(next);
    publish();
}

void HomeReorder::movePrompt(const QString &categoryId, int from, int to)
{
    QList<ReorderGroup> next = reorderdraft::movePrompt(m_groups, categoryId, from, to);
    if (next == m_groups)
        return;
    m_groups = std::move(next);
    publish();
}

void HomeReorder::removePrompt(const QString &promptId)
{
    // Prompts are also trashed outside reorder mode, and the same signal arrives here then.
    if (!active())
        return;
    QList<ReorderGroup> next = reorderdraft::withoutPrompt(m_groups, promptId);
    if (next == m_groups)
        return;
    m_groups = std::move(next);
    publish();
}

void HomeReorder::toggleGroupCollapsed(const QString &categoryId)
{
    // remove() returns false when the id was not in the set, so one lookup both tests and clears
    // it.
    if (!m_collapsed.remove(categoryId))
        m_collapsed.insert(categoryId);
    publish();
}

void HomeReorder::setDragging(bool dragging)
{
    if (!active() || dragging == this->dragging())
        return;
    // The groups are unchanged, so the signal is enough and the model is not filled again.
    emit modeRequested(dragging ? HomeView::ReorderDragMode : HomeView::ReorderMode);
    emit reorderChanged();
}
