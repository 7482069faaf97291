/*
 * Carries out what the user asks for on the selected prompts or categories: share, move to the
 * trash, restore, delete for good, empty the trash. Each public action starts a coroutine through
 * detachTask, and those that write first return if writing() says a write is under way. The
 * coroutines follow one pattern: copy the ids from the selection, ask where the step needs
 * consent, await the store, then show a notice and end the selection. After each store call or
 * question they go on only if the object lives and its view is shown. RunningWrite and
 * m_runningShares count the work in progress and signal its changes.
 */
#include "library/selectionactions.h"

#include "core/coro.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homeitemactions.h"
#include "library/homelists.h"
#include "library/homesearchfilter.h"
#include "library/homeselection.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>

namespace {

QCoro::Task<void> copyInsteadOfSharing(QString text)
{
    // There may be no clipboard, for which Qt returns null; the notice is shown either way.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    MessageBars::instance()->showAppNotice(currentTranslations().sending().copiedToClipboard());
    co_return;
}

ShareTextHook &shareHook()
{
    // One hook serves the whole process, set up with the clipboard fallback on first use.
    static ShareTextHook hook = copyInsteadOfSharing;
    return hook;
}

PromptsProvider::Test idIn(const QStringList &ids)
{
    // The set is moved into the test itself, so the test stays valid after the id list is gone,
    // and each prompt costs one hash look-up instead of a walk through the list.
    return [set = QSet<QString>(ids.cbegin(), ids.cend())](const model::PromptEntry &p) { return set.contains(p.id); };
}

} // namespace

SelectionActions::SelectionActions(const HomeLists &lists, const HomeListing &listing, const HomeSearchFilter &filter,
                                   const HomeView &view, const HomeStores &stores, HomeSelection &selection,
                                   QObject *parent)
    : QObject(parent), m_lists(lists), m_listing(listing), m_filter(filter), m_view(view), m_stores(stores),
      m_selection(selection)
{}

// The pointer is tested before the view is read, so this can be asked after a wait that the object
// did not outlive.
bool SelectionActions::stillShown(const QPointer<SelectionActions> &self) { return self && self->m_view.shown; }

SelectionActions::RunningWrite::RunningWrite(SelectionActions *actions) : m_actions(actions)
{
    // Only the step from 0 to 1 signals, and in the destructor only the step from 1 to 0. Two
    // overlapping writes count 1, 2, 1, 0 and signal twice, not four times. As a local of a
    // coroutine the guard is also released when the write throws or the coroutine returns early.
    if (m_actions && m_actions->m_runningWrites++ == 0)
        emit m_actions->writingChanged();
}

SelectionActions::RunningWrite::~RunningWrite()
{
    if (m_actions && --m_actions->m_runningWrites == 0)
        emit m_actions->writingChanged();
}

void SelectionActions::showMovedToTrash(const QString &notice)
{
    QPointer<SelectionActions> self(this);
    // The notice can outlast this object, so its action holds a guarded pointer and does nothing
    // once the object is gone.
    HomeItemActions::showMovedToTrash(notice, [self] {
        if (self)
            emit self->trashViewRequested();
    });
}

void SelectionActions::setShareHook(ShareTextHook hook)
{
    // An empty hook brings the clipboard fallback back, so shareHook() always holds something that
    // can be called.
    shareHook() = hook ? std::move(hook) : ShareTextHook(copyInsteadOfSharing);
}

QString SelectionActions::deleteCategoriesMessage(int livePrompts, int categories, bool anyWithoutLivePrompts)
{
    const TrashTexts &texts = currentTranslations().trash();
    // A category without a live prompt is deleted for good with its trashed
    // prompts, whatever happens to the others: the message must say so.
    if (livePrompts == 0 || anyWithoutLivePrompts)
        return texts.cannotBeUndone();
    // The categories count as items too: one category with one live prompt makes 2 and takes the
    // plural.
    return livePrompts + categories == 1 ? texts.itemWillBeMoved() : texts.itemsWillBeMoved();
}

QString SelectionActions::deleteCategoriesTitle(const QStringList &names, int livePrompts)
{
    const Translations &t = currentTranslations();
    if (names.size() == 1)
        return t.trash().deleteCategory(livePrompts, names.first());
    return t.trash().deleteCategoriesAndPrompts(t.counts().categoryCount(int(names.size())),
                                                t.counts().promptCount(livePrompts));
}

void SelectionActions::shareSelected()
{
    // Not held back by writing(), since sharing changes nothing in the store; it has a counter of
    // its own.
    detachTask(QStringLiteral("Share the selection"), shareSelectedTask());
}

void SelectionActions::moveSelectedToTrash()
{
    if (writing())
        return;
    detachTask(QStringLiteral("Move the selection to the trash"), moveSelectedToTrashTask());
}

void SelectionActions::restoreSelected()
{
    if (writing())
        return;
    detachTask(QStringLiteral("Restore the selection"), restoreSelectedTask());
}

void SelectionActions::deleteSelectedPermanently()
{
    if (writing())
        return;
    detachTask(QStringLiteral("Delete the selection permanently"), deleteSelectedPermanentlyTask());
}

void SelectionActions::emptyTrash()
{
    if (writing())
        return;
    detachTask(QStringLiteral("Empty the trash"), emptyTrashTask());
}

void SelectionActions::deleteSelectedCategories()
{
    if (writing())
        return;
    detachTask(QStringLiteral("Delete the selected categories"), deleteSelectedCategoriesTask());
}

QCoro::Task<void> SelectionActions::shareSelectedTask()
{
    QPointer<SelectionActions> self(this);
    const HomeLists &lists = m_lists;
    const QStringList baseIds = m_listing.baseIds();
    // Selected ids that the current listing no longer holds are not shared. The set makes that
    // test cheap for each id, while the texts keep the order of the selection.
    const QSet<QString> base(baseIds.cbegin(), baseIds.cend());
    QList<CompactText> selected;
    for (const QString &id : m_selection.ids()) {
        const int i = lists.promptIndexOf(id);
        if (i >= 0 && base.contains(id))
            selected.append(lists.prompts().at(i).prompt);
    }
    // Read in one go where the list keeps them in the database.
    CompactText::readEach(selected);
    QStringList bodies;
    bodies.reserve(selected.size());
    for (const CompactText &body : std::as_const(selected))
        bodies.append(body.toString());
    // Checked before the counter goes up, so an empty share neither calls the hook nor signals.
    if (bodies.isEmpty()) {
        m_selection.endSelection();
        co_return;
    }
    ++m_runningShares;
    emit sharingChanged();
    try {
        // The texts go out as one string with an empty line between them.
        auto sharing = shareHook()(bodies.join(QStringLiteral("\n\n")));
        co_await std::move(sharing);
        if (stillShown(self))
            self->m_selection.endSelection();
    } catch (const std::exception &e) {
        if (stillShown(self)) {
            // A failed share ends the selection as well, and the exception's own text is shown.
            self->m_selection.endSelection();
            MessageBars::instance()->showAppMessage(QString::fromUtf8(e.what()));
        }
    }
    // Reached after success and failure alike, so sharing counts as running for kShareSettleMs
    // longer. It stands after the try block because C++ allows no co_await inside a handler.
    co_await QCoro::sleepFor(std::chrono::milliseconds(kShareSettleMs));
    // Asks only whether the object lives, not whether the view is shown: a hidden view must get
    // its counter back too, or sharing would seem to go on for ever.
    if (self) {
        --self->m_runningShares;
        emit self->sharingChanged();
    }
}

QCoro::Task<void> SelectionActions::moveSelectedToTrashTask()
{
    PromptsProvider *prompts = m_stores.prompts;
    const QStringList ids = m_selection.ids();
    if (!prompts || ids.isEmpty())
        co_return;
    QPointer<SelectionActions> self(this);
    // Made after the early return, so an empty selection sends no writingChanged. It lives to the
    // end of the coroutine and so covers the whole write.
    const RunningWrite running(this);
    auto trashing = prompts->setPromptsDeletedAt(idIn(ids), DateTime::nowUtc());
    co_await std::move(trashing);
    if (!stillShown(self))
        co_return;
    // Counts the ids that were selected at the start, not rows reported by the store. If the write
    // throws, neither the notice nor the end of the selection is reached.
    const int n = int(ids.size());
    self->showMovedToTrash(n == 1 ? currentTranslations().messages().movedToTrash()
                                  : currentTranslations().trash().movedToTrash(n));
    self->m_selection.endSelection();
}

QCoro::Task<void> SelectionActions::restoreSelectedTask()
{
    PromptsProvider *prompts = m_stores.prompts;
    const QStringList ids = m_selection.ids();
    if (!prompts || ids.isEmpty())
        co_return;
    QPointer<SelectionActions> self(this);
    const RunningWrite running(this);
    // The store brings the prompts' trashed categories back with them, so that
    // no prompt lands in a category still in the trash.
    auto restoring = prompts->setPromptsDeletedAt(idIn(ids), std::nullopt);
    co_await std::move(restoring);
    if (!stillShown(self))
        co_return;
    const int n = int(ids.size());
    MessageBars::instance()->showAppNotice(n == 1 ? currentTranslations().messages().restored()
                                                  : currentTranslations().trash().restored(n));
    self->m_selection.endSelection();
}

QCoro::Task<void> SelectionActions::deleteSelectedPermanentlyTask()
{
    PromptsProvider *prompts = m_stores.prompts;
    // Copied before the question, so what is deleted is what the question counted, even if the
    // selection changes while it is open.
    const QStringList ids = m_selection.ids();
    if (!prompts || ids.isEmpty())
        co_return;
    QPointer<SelectionActions> self(this);
    const int n = int(ids.size());
    const TrashTexts &texts = currentTranslations().trash();
    auto asking = Dialogs::instance()->showConfirmationDialog(texts.deletePermanentlyQuestion(),
                                                              texts.itemsWillBeDeleted(n));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !stillShown(self))
        co_return;
    // Starts only after consent, so an open question does not count as a write. Using this is
    // valid because stillShown has just found the object alive.
    const RunningWrite running(this);
    auto purging = prompts->purgePrompts(idIn(ids));
    co_await std::move(purging);
    if (!stillShown(self))
        co_return;
    // Must follow the purge, since a category can become unused only once its prompts are gone.
    // The guard above still runs, so both steps count as one write.
    auto unused = HomeItemActions::purgeUnusedTrashedCategories(*prompts);
    co_await std::move(unused);
    if (!stillShown(self))
        co_return;
    MessageBars::instance()->showAppNotice(n == 1 ? currentTranslations().messages().deletedPermanently()
                                                  : currentTranslations().trash().deletedPermanently(n));
    self->m_selection.endSelection();
}

QCoro::Task<void> SelectionActions::emptyTrashTask()
{
    if (!m_filter.isTrashView() || m_listing.baseCount() == 0)
        co_return;
    // The whole trash becomes the selection (the mode stays); a refusal leaves
    // it there until the selection changes next.
    m_selection.replace(m_listing.baseIds());
    auto deleting = deleteSelectedPermanentlyTask();
    co_await std::move(deleting);
}

QCoro::Task<void> SelectionActions::deleteSelectedCategoriesTask()
{
    PromptsProvider *prompts = m_stores.prompts;
    if (!prompts)
        co_return;
    const HomeLists &lists = m_lists;
    QStringList ids;
    QStringList names;
    int live = 0;
    bool anyWithoutLive = false;
    for (const QString &id : m_selection.ids()) {
        // Skips ids that are not active categories, and thereby also guards the look-up of the
        // name below, whose result is used without a test.
        if (!lists.isActiveCategory(id))
            continue;
        ids.append(id);
        names.append(lists.categoryById(id)->name);
        const int count = lists.activeCount(id);
        live += count;
        // Remembered apart from the sum, which hides it: categories with 3 and 0 live prompts give
        // live 3 and anyWithoutLive true, and the message then warns that the step cannot be
        // undone.
        anyWithoutLive = anyWithoutLive || count == 0;
    }
    if (ids.isEmpty()) {
        m_selection.endSelection();
        co_return;
    }
    QPointer<SelectionActions> self(this);
    const int k = int(ids.size());
    auto asking = Dialogs::instance()->showConfirmationDialog(deleteCategoriesTitle(names, live),
                                                              deleteCategoriesMessage(live, k, anyWithoutLive));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !stillShown(self))
        co_return;
    const RunningWrite running(this);
    auto deleting = prompts->deleteCategories(ids, DateTime::nowUtc());
    co_await std::move(deleting);
    if (!stillShown(self))
        co_return;
    const Translations &t = currentTranslations();
    // Without a live prompt nothing went to the trash, so the plain notice is used instead of the
    // one that can open the trash view. Both count categories, not prompts.
    if (live == 0)
        MessageBars::instance()->showAppNotice(k == 1 ? t.messages().deletedPermanently()
                                                      : t.trash().deletedPermanently(k));
    else
        self->showMovedToTrash(k == 1 ? t.messages().movedToTrash() : t.trash().movedToTrash(k));
    self->m_selection.endSelection();
}
