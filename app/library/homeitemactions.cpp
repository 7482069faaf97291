#include "library/homeitemactions.h"

#include "core/coro.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homepages.h"
#include "library/homescreenstate.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"

#include <QPointer>

#include <limits>

namespace {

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

HomeItemActions::HomeItemActions(HomeScreenState &home) : QObject(&home), m_home(home) {}

void HomeItemActions::showMovedToTrash(const QString &notice, QPointer<HomeScreenState> home)
{
    MessageBars::instance()->showAppNotice(notice, MessageAction{currentTranslations().trash().trashTitle(), [home] {
                                                                     if (home)
                                                                         home->filter()->openTrashView();
                                                                 }});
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
    if (PromptsProvider *prompts = m_home.promptsProvider())
        detachTask(QStringLiteral("Collapse"),
                   prompts->setPromptCollapsed(promptId, !m_home.collapsedIds().contains(promptId)));
}

void HomeItemActions::setAllPromptsCollapsed()
{
    // "All" is every prompt of the list: while its first rows only are read, the press waits for the rest.
    QPointer<HomeItemActions> self(this);
    m_home.whenPromptsLoaded([self] {
        if (!self || !self->m_home.promptsProvider() || self->m_home.baseIds().isEmpty())
            return;
        detachTask(QStringLiteral("Collapse all"),
                   self->setAllCollapsedTask(self->m_home.baseIds(), !self->m_home.allCollapsed()));
    });
}

QCoro::Task<void> HomeItemActions::setAllCollapsedTask(QStringList ids, bool collapse)
{
    QPointer<HomeScreenState> home(&m_home);
    auto setting = m_home.promptsProvider()->setPromptsCollapsed(ids, collapse);
    co_await std::move(setting);
    if (home && home->shown())
        home->scroller()->animateToStart();
}

void HomeItemActions::openSendPage(const QString &promptId)
{
    if (!homepages::exists(homepages::kPromptSend))
        return;
    // The send page steps through the whole shown list: it opens once the list is whole.
    QPointer<HomeItemActions> self(this);
    m_home.whenPromptsLoaded([self, promptId] {
        if (self)
            Navigator::instance()->push(homepages::kPromptSend,
                                        {{"promptId", promptId},
                                         {"promptIds", self->m_home.orderIds()},
                                         {"deleteHandler", QVariant::fromValue<QObject *>(self.data())}},
                                        PageTransition::fade());
    });
}

void HomeItemActions::openEditor(const QString &promptId)
{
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
    PromptsProvider *prompts = m_home.promptsProvider();
    if (!prompts)
        co_return;
    QPointer<HomeScreenState> home(&m_home);
    auto trashing = prompts->setPromptsDeletedAt(idIs(promptId), DateTime::nowUtc());
    co_await std::move(trashing);
    if (!home || !home->shown())
        co_return;
    home->reorder()->removePrompt(promptId);
    showMovedToTrash(currentTranslations().messages().movedToTrash(), home);
}

QCoro::Task<void> HomeItemActions::deletePromptPermanentlyTask(QString promptId)
{
    PromptsProvider *prompts = m_home.promptsProvider();
    if (!prompts)
        co_return;
    QPointer<HomeScreenState> home(&m_home);
    auto asking = Dialogs::instance()->showConfirmationDialog(currentTranslations().trash().deletePermanentlyQuestion(),
                                                              currentTranslations().trash().cannotBeUndone());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !home || !home->shown())
        co_return;
    auto purging = prompts->purgePrompts(idIs(promptId));
    co_await std::move(purging);
    if (!home || !home->shown())
        co_return;
    // A trashed category that only this prompt still held goes with it.
    auto unused = purgeUnusedTrashedCategories(*prompts);
    co_await std::move(unused);
    if (home && home->shown())
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
}

QCoro::Task<void> HomeItemActions::restorePromptTask(QString promptId)
{
    PromptsProvider *prompts = m_home.promptsProvider();
    if (!prompts)
        co_return;
    QPointer<HomeScreenState> home(&m_home);
    // The restore brings the prompt's trashed category back first.
    auto restoring = prompts->setPromptsDeletedAt(idIs(promptId), std::nullopt);
    co_await std::move(restoring);
    if (home && home->shown())
        MessageBars::instance()->showAppNotice(currentTranslations().messages().restored());
}

QCoro::Task<void> HomeItemActions::confirmDeleteCategoryTask(QString categoryId)
{
    PromptsProvider *prompts = m_home.promptsProvider();
    const model::PromptCategory *category = m_home.lists().categoryById(categoryId);
    if (!prompts || !category)
        co_return;
    const int active = m_home.lists().activeCount(categoryId);
    const QString title = currentTranslations().trash().deleteCategory(active, category->name);
    QPointer<HomeScreenState> home(&m_home);
    auto asking = Dialogs::instance()->showConfirmationDialog(title, deleteCategoryMessage(active));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !home || !home->shown())
        co_return;
    const QList<model::PromptEntry> &all = home->lists().prompts();
    const bool hadLive = std::any_of(all.begin(), all.end(), [&categoryId](const model::PromptEntry &p) {
        return p.categoryId == categoryId && !p.whenDeleted;
    });
    auto deleting = prompts->deleteCategory(categoryId, DateTime::nowUtc());
    co_await std::move(deleting);
    if (!home || !home->shown())
        co_return;
    if (!hadLive) {
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
        co_return;
    }
    const int moved = std::max(active, 1);
    showMovedToTrash(moved == 1 ? currentTranslations().messages().movedToTrash()
                                : currentTranslations().trash().movedToTrash(moved),
                     home);
}
