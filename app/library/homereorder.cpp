#include "library/homereorder.h"

#include "core/coro.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "library/homescreenstate.h"

#include <QPointer>
#include <QTimer>

HomeReorder::HomeReorder(HomeScreenState &home) : QObject(&home), m_home(home) {}

bool HomeReorder::active() const
{
    return m_home.mode() == HomeScreenState::ReorderMode || m_home.mode() == HomeScreenState::ReorderDragMode;
}

bool HomeReorder::dragging() const
{
    return m_home.mode() == HomeScreenState::ReorderDragMode;
}

void HomeReorder::publish()
{
    m_model.setGroups(m_groups, m_collapsed);
    emit reorderChanged();
}

void HomeReorder::reset()
{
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
    if (m_home.mode() != HomeScreenState::ViewMode)
        return;
    // The groups are made of every prompt: until the list is whole, reorder mode waits for it.
    if (!m_home.promptsLoaded()) {
        QPointer<HomeReorder> self(this);
        m_home.whenPromptsLoaded([self] {
            if (self)
                self->startReorder();
        });
        return;
    }
    const bool onCategories = m_home.currentTab() == HomeScreenState::CategoriesTab;
    HomeSearchFilter *filter = m_home.filter();
    if (!onCategories) {
        if (m_home.currentTab() != HomeScreenState::PromptsTab || filter->isTrashView()
            || !filter->searchQuery().isEmpty())
            return;
        filter->exitSearchMode();
    }
    const QString filterId = onCategories ? QString() : filter->selectedCategoryId();
    const HomeLists &lists = m_home.lists();
    QList<ReorderGroup> groups =
        reorderdraft::groupsOf(lists.activeCategories(), lists.prompts(), filterId.isEmpty(), filterId);
    if (groups.isEmpty())
        return;
    m_groups = std::move(groups);
    m_collapsed.clear();
    if (onCategories)
        for (const ReorderGroup &g : m_groups)
            m_collapsed.insert(g.category.id);
    m_settled = false;
    m_home.enterMode(HomeScreenState::ReorderMode);
    publish();
    const int epoch = ++m_epoch;
    // From the first frame on, every card in the groups is drawn collapsed.
    QPointer<HomeReorder> self(this);
    QTimer::singleShot(0, this, [self, epoch] {
        if (!self || !self->m_home.shown() || !self->active() || self->m_epoch != epoch)
            return;
        self->m_settled = true;
        emit self->reorderChanged();
    });
    m_home.scroller()->jumpToStart();
}

void HomeReorder::leave()
{
    m_groups.clear();
    m_collapsed.clear();
    m_settled = false;
    m_home.enterMode(HomeScreenState::ViewMode);
    ++m_epoch;
    publish();
    m_home.scroller()->animateToStart();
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
    const QStringList promptOrder = reorderdraft::mergedPromptOrder(m_home.lists().prompts(), m_groups);
    const QStringList categoryOrder = reorderdraft::categoryOrder(m_groups);
    leave();
    if (categoryOrder.size() > 1) {
        if (CategoriesProvider *categories = m_home.categoriesProvider()) {
            auto ordering = categories->reorderCategories(categoryOrder);
            co_await std::move(ordering);
        }
    }
    if (PromptsProvider *prompts = m_home.promptsProvider()) {
        auto ordering = prompts->reorderPrompts(promptOrder);
        co_await std::move(ordering);
    }
}

void HomeReorder::moveGroup(int from, int to)
{
    QList<ReorderGroup> next = reorderdraft::moveGroup(m_groups, from, to);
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
    if (!m_collapsed.remove(categoryId))
        m_collapsed.insert(categoryId);
    publish();
}

void HomeReorder::setDragging(bool dragging)
{
    if (!active() || dragging == this->dragging())
        return;
    m_home.enterMode(dragging ? HomeScreenState::ReorderDragMode : HomeScreenState::ReorderMode);
    emit reorderChanged();
}
