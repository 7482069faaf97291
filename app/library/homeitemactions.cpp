/*
 * Carries out what the user asks of a prompt or a category, by writing to the store or by pushing
 * a page. The invokable methods start a task and return at once, and the task awaits the store or
 * a dialog. After each wait a task checks that this object still exists and that the screen is
 * shown before it emits a signal or shows a notice. Actions that need the complete list go through
 * m_afterPromptsLoaded instead of running directly. Lists and settings are only read here; changes
 * to them come back through the store.
 */
#include "library/homeitemactions.h"

#include "core/coro.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homelists.h"
#include "library/homepages.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"

#include <QPointer>

#include <limits>

namespace {

// Captures the id by value, so the test stays valid when the store runs it after the caller's
// string is gone.
PromptsProvider::Test idIs(const QString &id)
{
    return [id](const model::PromptEntry &p) { return p.id == id; };
}

// The earliest instant: a purge with it as cutoff removes no prompt, only the
// trashed categories no prompt row refers to.
DateTime beforeAnyTime()
{
    return DateTime::fromMicros(std::numeric_limits<std::int64_t>::min(), true);
}

} // namespace

HomeItemActions::HomeItemActions(const HomeLists &lists, const HomeListing &listing, const HomeView &view,
                                 const HomeStores &stores, PromptsLoadedSteps &afterPromptsLoaded, QObject *parent)
    : QObject(parent), m_lists(lists), m_listing(listing), m_view(view), m_stores(stores),
      m_afterPromptsLoaded(afterPromptsLoaded)
{}

void HomeItemActions::showMovedToTrash(const QString &notice, std::function<void()> openTrash)
{
    MessageBars::instance()->showAppNotice(
        notice, MessageAction{currentTranslations().trash().trashTitle(), std::move(openTrash)});
}

// The notice can outlive this object, so its action holds a guarded pointer and does nothing once
// the object is gone.
void HomeItemActions::showMovedToTrash(const QString &notice)
{
    QPointer<HomeItemActions> self(this);
    showMovedToTrash(notice, [self] {
        if (self)
            emit self->trashViewRequested();
    });
}

QCoro::Task<void> HomeItemActions::purgeUnusedTrashedCategories(PromptsProvider &prompts)
{
    auto purging = prompts.purgeExpiredTrash(beforeAnyTime());
    co_await std::move(purging);
}

QString HomeItemActions::deleteCategoryMessage(int activePrompts)
{
    // With no live prompt left, deleting takes the category and its trashed
    // prompts away for good: the message must say so.
    const TrashTexts &texts = currentTranslations().trash();
    return activePrompts > 0 ? texts.itemsWillBeMoved() : texts.cannotBeUndone();
}

void HomeItemActions::toggleCollapsed(const QString &promptId)
{
    // The new state is the opposite of what the listing holds now: an id found in collapsedIds is
    // expanded, any other is collapsed.
    if (PromptsProvider *prompts = m_stores.prompts)
        detachTask(QStringLiteral("Collapse"),
                   prompts->setPromptCollapsed(promptId, !m_listing.collapsedIds.contains(promptId)));
}

void HomeItemActions::setAllPromptsCollapsed()
{
    // "All" is every prompt of the list: while its first rows only are read, the press waits for the rest.
    QPointer<HomeItemActions> self(this);
    m_afterPromptsLoaded.run([self] {
        // These are tested when the step runs, not when the button is pressed, since the object,
        // the store or the list may have changed in between.
        if (!self || !self->m_stores.prompts || self->m_listing.baseCount() == 0)
            return;
        // The ids and the direction are both read here, from the whole list. If a single prompt is
        // still expanded, allCollapsed is false and the press collapses them all.
        detachTask(QStringLiteral("Collapse all"),
                   self->setAllCollapsedTask(self->m_listing.baseIds(), !self->m_listing.allCollapsed));
    });
}

QCoro::Task<void> HomeItemActions::setAllCollapsedTask(QStringList ids, bool collapse)
{
    QPointer<HomeItemActions> self(this);
    auto setting = m_stores.prompts->setPromptsCollapsed(ids, collapse);
    co_await std::move(setting);
    // Collapsing or expanding changes the height of many cards at once, so the list is asked to go
    // back to its start, but only after the store has finished.
    if (self && self->m_view.shown)
        emit self->scrollToStartRequested();
}

void HomeItemActions::openSendPage(const QString &promptId)
{
    // An unregistered page ends the action before a step is queued, so the press has no effect at
    // all.
    if (!homepages::exists(homepages::kPromptSend))
        return;
    // The send page steps through the whole shown list: it opens once the list is whole.
    QPointer<HomeItemActions> self(this);
    m_afterPromptsLoaded.run([self, promptId] {
        // The order is read when the step runs, so the page gets the ids of the complete list.
        // This object goes along as deleteHandler, as a QObject pointer in a variant.
        if (self)
            Navigator::instance()->push(homepages::kPromptSend,
                                        {{"promptId", promptId},
                                         {"promptIds", self->m_listing.orderIds()},
                                         {"deleteHandler", QVariant::fromValue<QObject *>(self.data())}},
                                        PageTransition::fade());
    });
}

void HomeItemActions::openEditor(const QString &promptId)
{
    // The empty categoryId goes with an existing prompt: the editor is told which prompt to open
    // and no category.
    if (homepages::exists(homepages::kPromptEditor))
        Navigator::instance()->push(homepages::kPromptEditor, {{"promptId", promptId}, {"categoryId", QString()}},
                                    PageTransition::fade());
}

void HomeItemActions::openCategoryEditor(const QString &categoryId)
{
    if (homepages::exists(homepages::kCategoryEditor))
        Navigator::instance()->push(homepages::kCategoryEditor, {{"categoryId", categoryId}}, PageTransition::fade());
}

void HomeItemActions::openSampleLibrary()
{
    if (homepages::exists(homepages::kSampleLibrary))
        Navigator::instance()->push(homepages::kSampleLibrary, {}, PageTransition::slide());
}

void HomeItemActions::movePromptToTrash(const QString &promptId)
{
    detachTask(QStringLiteral("Move to trash"), movePromptToTrashTask(promptId));
}

void HomeItemActions::deletePromptPermanently(const QString &promptId)
{
    detachTask(QStringLiteral("Delete permanently"), deletePromptPermanentlyTask(promptId));
}

void HomeItemActions::restorePrompt(const QString &promptId)
{
    detachTask(QStringLiteral("Restore"), restorePromptTask(promptId));
}

void HomeItemActions::confirmDeleteCategory(const QString &categoryId)
{
    detachTask(QStringLiteral("Delete category"), confirmDeleteCategoryTask(categoryId));
}

QCoro::Task<void> HomeItemActions::movePromptToTrashTask(QString promptId)
{
    // Without a store there is nothing to write to, and the task ends without a notice.
    PromptsProvider *prompts = m_stores.prompts;
    if (!prompts)
        co_return;
    QPointer<HomeItemActions> self(this);
    // Trashing is a time stamp on the row, so the prompt stays in the store and restorePromptTask
    // can undo it by clearing the stamp.
    auto trashing = prompts->setPromptsDeletedAt(idIs(promptId), DateTime::nowUtc());
    co_await std::move(trashing);
    // When the screen went from view the prompt is still trashed; only the signal and the notice
    // are left out.
    if (!self || !self->m_view.shown)
        co_return;
    // The signal goes out before the notice, so listeners have dropped the prompt by the time the
    // user is offered the way to the trash.
    emit self->promptTrashed(promptId);
    self->showMovedToTrash(currentTranslations().messages().movedToTrash());
}

QCoro::Task<void> HomeItemActions::deletePromptPermanentlyTask(QString promptId)
{
    PromptsProvider *prompts = m_stores.prompts;
    if (!prompts)
        co_return;
    QPointer<HomeItemActions> self(this);
    auto asking = Dialogs::instance()->showConfirmationDialog(currentTranslations().trash().deletePermanentlyQuestion(),
                                                              currentTranslations().trash().cannotBeUndone());
    const bool confirmed = co_await std::move(asking);
    // Nothing has been written yet, so declining, or leaving the screen while the dialog is open,
    // keeps the prompt.
    if (!confirmed || !self || !self->m_view.shown)
        co_return;
    // The prompt's row must be gone before the categories are purged. While it exists it still
    // refers to its category, and the purge would keep that category.
    auto purging = prompts->purgePrompts(idIs(promptId));
    co_await std::move(purging);
    if (!self || !self->m_view.shown)
        co_return;
    // A trashed category that only this prompt still held goes with it.
    auto unused = purgeUnusedTrashedCategories(*prompts);
    co_await std::move(unused);
    if (self && self->m_view.shown)
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
}

QCoro::Task<void> HomeItemActions::restorePromptTask(QString promptId)
{
    PromptsProvider *prompts = m_stores.prompts;
    if (!prompts)
        co_return;
    QPointer<HomeItemActions> self(this);
    // The restore brings the prompt's trashed category back first.
    auto restoring = prompts->setPromptsDeletedAt(idIs(promptId), std::nullopt);
    co_await std::move(restoring);
    if (self && self->m_view.shown)
        MessageBars::instance()->showAppNotice(currentTranslations().messages().restored());
}

QCoro::Task<void> HomeItemActions::confirmDeleteCategoryTask(QString categoryId)
{
    PromptsProvider *prompts = m_stores.prompts;
    // This points into the lists, which may change during a wait. It is therefore used for the
    // title only, before the first co_await.
    const model::PromptCategory *category = m_lists.categoryById(categoryId);
    if (!prompts || !category)
        co_return;
    // Counted before the question, so that the title and the message speak of the same number of
    // live prompts.
    const int active = m_lists.activeCount(categoryId);
    const QString title = currentTranslations().trash().deleteCategory(active, category->name);
    QPointer<HomeItemActions> self(this);
    auto asking = Dialogs::instance()->showConfirmationDialog(title, deleteCategoryMessage(active));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->m_view.shown)
        co_return;
    // Looked up again after the dialog, as prompts may have come or gone while it was open, and
    // before the deletion, which would leave no live prompt to find.
    const QList<model::PromptEntry> &all = self->m_lists.prompts();
    const bool hadLive = std::any_of(all.begin(), all.end(), [&categoryId](const model::PromptEntry &p) {
        return p.categoryId == categoryId && !p.whenDeleted;
    });
    auto deleting = prompts->deleteCategory(categoryId, DateTime::nowUtc());
    co_await std::move(deleting);
    if (!self || !self->m_view.shown)
        co_return;
    // With no live prompt at the moment of deletion nothing new went to the trash, so the notice
    // offers no way there.
    if (!hadLive) {
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
        co_return;
    }
    // The count dates from before the dialog and can be 0 although a live prompt was found later.
    // Taking at least 1 then gives the singular text; a count of 3 gives the text with the number.
    const int moved = std::max(active, 1);
    self->showMovedToTrash(moved == 1 ? currentTranslations().messages().movedToTrash()
                                      : currentTranslations().trash().movedToTrash(moved));
}
