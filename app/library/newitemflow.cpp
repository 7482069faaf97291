/*
 * Runs each creation as a coroutine: it notes the live ids, pushes an editor page, suspends until
 * the page is left, then settles on an id and waits for the provider's list to show it. The prompt
 * flow may first run the category flow inside itself, with reveal off, so that this step emits no
 * categoryReady. The two invokable methods only start a detached task, so their caller learns the
 * outcome from the signals. The flow object may be destroyed during a wait, so the flows hold
 * shared pointers to the providers and check a guarded pointer before they emit.
 */
#include "library/newitemflow.h"

#include "core/coro.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "library/homepages.h"
#include "shell/appcontext.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSet>

namespace {

template <class Item>
QSet<QString> liveIds(const QList<Item> &items)
{
    QSet<QString> ids;
    for (const Item &item : items) {
        if (!item.whenDeleted)
            ids.insert(item.id);
    }
    return ids;
}

// With a and b live before and a, c, d live now this gives c, the first in list order. An item
// that was deleted before and is live now counts as new too, since before holds live ids only.
template <class Item>
std::optional<QString> firstNewLiveId(const QList<Item> &items, const QSet<QString> &before)
{
    for (const Item &item : items) {
        if (!item.whenDeleted && !before.contains(item.id))
            return item.id;
    }
    return std::nullopt;
}

std::optional<QString> resultId(const QVariant &result)
{
    // The type is tested first because toString would also turn a number or a bool into text that
    // is no id.
    if (result.typeId() != QMetaType::QString || result.toString().isEmpty())
        return std::nullopt;
    return result.toString();
}

const QList<model::PromptEntry> &itemsOf(const PromptsProvider &list) { return list.state().prompts; }
const QList<model::PromptCategory> &itemsOf(const CategoriesProvider &list) { return list.state().categories; }

// Waits, up to the arrival wait, until the list's state holds the item live.
template <class List>
QCoro::Task<bool> waitForArrival(std::shared_ptr<List> list, QString id)
{
    // Set once for the whole wait: a list that keeps changing for other reasons cannot extend it,
    // as each turn waits only for what is left.
    const QDeadlineTimer deadline(NewItemFlow::kArrivalWait);
    while (true) {
        // Looked at before the first wait, since an item that is already there may bring no
        // further stateChanged.
        if (liveIds(itemsOf(*list)).contains(id))
            co_return true;
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (remaining.count() <= 0)
            co_return false;
        // Running out of time ends this await too; the loop then looks at the list once more
        // before it gives up.
        auto changed = qCoro(list.get(), &List::stateChanged, remaining);
        co_await std::move(changed);
    }
}

} // namespace

void NewItemFlow::createPrompt(const QString &categoryFilterId)
{
    detachTask(QStringLiteral("New prompt"), runCreatePrompt(categoryFilterId));
}

void NewItemFlow::createCategory()
{
    detachTask(QStringLiteral("New category"), runCreateCategory(true, false));
}

QCoro::Task<std::optional<QString>> NewItemFlow::runCreatePrompt(QString categoryFilterId)
{
    // Turns null when the flow is destroyed, while a plain this would dangle after a co_await.
    QPointer<NewItemFlow> self(this);
    ServiceContainer &container = AppContext::container();
    const std::shared_ptr<PromptsProvider> prompts = container.read(promptsProvider);
    const std::shared_ptr<CategoriesProvider> categories = container.read(categoriesProvider);

    if (liveIds(categories->state().categories).isEmpty()) {
        auto creating = runCreateCategory(false, true);
        const std::optional<QString> created = co_await std::move(creating);
        // No id from the category editor does not stop the flow if a live category has reached the
        // list meanwhile.
        if (!self || (!created && liveIds(categories->state().categories).isEmpty()))
            co_return std::nullopt;
    }
    // Taken after the category step, right before the editor opens, so that prompts which came in
    // during that step do not pass for the new one.
    const QSet<QString> before = liveIds(prompts->state().prompts);
    auto editing = Navigator::instance()->pushAndWait(
        homepages::kPromptEditor,
        {{QStringLiteral("promptId"), QString()}, {QStringLiteral("categoryId"), categoryFilterId}},
        PageTransition::fade());
    const QVariant result = co_await std::move(editing);
    if (!self)
        co_return std::nullopt;
    std::optional<QString> id = resultId(result);
    if (!id)
        id = firstNewLiveId(prompts->state().prompts, before);
    if (!id)
        co_return std::nullopt;
    auto arriving = waitForArrival(prompts, *id);
    const bool arrived = co_await std::move(arriving);
    if (arrived && self)
        emit self->promptReady(*id);
    // Also reached when the wait ran out: the id is returned all the same, and only the signal
    // depends on the arrival.
    co_return id;
}

QCoro::Task<std::optional<QString>> NewItemFlow::runCreateCategory(bool reveal, bool forNewPrompt)
{
    QPointer<NewItemFlow> self(this);
    const std::shared_ptr<CategoriesProvider> categories = AppContext::container().read(categoriesProvider);
    const QSet<QString> before = liveIds(categories->state().categories);
    auto editing = Navigator::instance()->pushAndWait(
        homepages::kCategoryEditor,
        {{QStringLiteral("categoryId"), QString()}, {QStringLiteral("showAddCategoryHint"), forNewPrompt}},
        PageTransition::fade());
    const QVariant result = co_await std::move(editing);
    std::optional<QString> id = resultId(result);
    // The page's own result still goes to the awaiting caller; only the search of the list and the
    // signal are dropped.
    if (!self)
        co_return id;
    if (!id)
        id = firstNewLiveId(categories->state().categories, before);
    if (reveal && id) {
        auto arriving = waitForArrival(categories, *id);
        const bool arrived = co_await std::move(arriving);
        if (arrived && self)
            emit self->categoryReady(*id);
    }
    co_return id;
}
