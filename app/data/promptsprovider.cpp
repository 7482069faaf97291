#include "promptsprovider.h"

#include "core/coro.h"
#include "core/heaptrim.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "core/preferencesservice.h"
#include "data/listdelivery.h"
#include "data/listrecords.h"
#include "data/promptpreferences.h"
#include "data/tablewrites.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

using namespace db;

namespace {

// "sample:writing" for "sample:writing.quick_proofread".
QString sampleCategoryOf(const QString &samplePromptId)
{
    const qsizetype dot = samplePromptId.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : samplePromptId.left(dot);
}

bool isSampleMove(const model::PromptEntry &prompt, const model::PromptEntry &existing)
{
    return isSampleId(existing.originId) && existing.title == prompt.title && existing.prompt == prompt.prompt
           && existing.categoryId != prompt.categoryId;
}

} // namespace

PromptsProvider::PromptsProvider(PreferencesService &preferences, AppDatabase &database, StoreScope &scope,
                                 LanguageSource &language, QObject *parent)
    : ListProvider(preferences, scope, parent), m_db(database), m_prompts(database), m_categories(database)
{
    m_collapsedSave.setSingleShot(true);
    m_collapsedSave.setInterval(kCollapsedSaveDelay);
    connect(&m_collapsedSave, &QTimer::timeout, this,
            [this] { storePendingCollapsedChanges(PreferencesService::Write::Behind); });
    connect(&m_prefs, &PreferencesService::changed, this, [this](const QString &key) {
        if (key == prefkeys::kCollapsedPromptIds && !m_storingCollapsed) {
            m_pendingCollapsed.clear();
            m_collapsedSave.stop();
        }
    });
    start(language);
}

PromptsProvider::~PromptsProvider() { storePendingCollapsedChanges(); }

void PromptsProvider::afterStoreUserResolved()
{
    if (m_storeUserId && !*m_useLocal)
        m_lastSyncedUserId = m_storeUserId;
    // Made into a set on another thread while the window loads (at 100,000 ids it took 19 ms before the
    // first frame); the state takes it with the first rows.
    m_collapsedLoad = std::async(std::launch::async, [stored = storedCollapsedPromptIds(m_prefs)] {
        return collapsedPromptIdsOf(stored);
    });
}

OrderedIdSet &PromptsProvider::collapsedSet() const
{
    if (m_collapsedLoad.valid()) {
        CollapsedIdsLoad load = m_collapsedLoad.get();
        m_collapsed = std::move(load.ids);
        holdLoadedCollapsedIds(m_prefs, load);
    }
    return m_collapsed;
}

void PromptsProvider::dispatch(const ReplacePromptsAction &action)
{
    m_state = action.reduce();
    emit stateChanged(m_state);
}

WatchQuery *PromptsProvider::watchRows(bool local, const QString &userId)
{
    return local ? m_prompts.watchLocalPrompts(userId, this) : m_prompts.watchSyncedPrompts(userId, this);
}

void PromptsProvider::publishIdle()
{
    collapsedSet().clear();
    dispatch({{}, true, {}});
}

void PromptsProvider::afterDelivery(const Held &rows, const listdelivery::IdDiff &diff)
{
    QStringList trashed;
    for (const model::PromptEntry &r : rows.records)
        if (r.whenDeleted)
            trashed << r.id;
    // Only ids known to be deleted are pruned: rows that went since the last
    // delivery of this table, and rows in the trash. A table that is simply
    // not in force (signed out, another account) prunes nothing.
    pruneCollapsedIds(diff.removed);
    pruneRememberedInputs(diff.removed + trashed);
}

void PromptsProvider::prepareSwitch(bool toLocal, const QString &newUserId)
{
    // The taps of the list left belong to its stored set.
    storePendingCollapsedChanges();
    OrderedIdSet collapsed;
    if (toLocal) {
        collapsed = loadCollapsedPromptIds(m_prefs);
    } else {
        const bool userChanged
            = m_lastSyncedUserId && !m_lastSyncedUserId->isEmpty() && *m_lastSyncedUserId != newUserId;
        if (userChanged)
            resetCollapsedPromptIds(m_prefs); // throws before anything here has changed
        else
            collapsed = loadCollapsedPromptIds(m_prefs);
        // Recorded only now: after a failed clean-up a retry still sees the user change.
        m_lastSyncedUserId = newUserId;
    }
    m_switchCollapsed = std::move(collapsed);
}

void PromptsProvider::resetForSwitch()
{
    collapsedSet() = std::exchange(m_switchCollapsed, {});
    m_collapsedShared = false;
    dispatch({{}, false, collapsedSet()});
}

bool PromptsProvider::applyPromptRowsUpdate(const QList<model::PromptEntry> &prompts)
{
    // Asked before the texts are shared: a set still shared with the state's answers at once, and sharing
    // the texts changes no member.
    const bool collapsedChanged = m_state.collapsedIds != collapsedSet();
    const bool sharing = !readingPages() && !m_collapsedShared && !prompts.isEmpty();
    if (sharing) {
        m_collapsedShared = true;
        // The stored list is the set's own list until the set takes the records' texts.
        const QStringList held = collapsedSet().toList();
        collapsedSet().shareTexts(prompts, [](const model::PromptEntry &p) -> const QString & { return p.id; });
        shareCollapsedIds(m_prefs, held, collapsedSet());
    }
    if (m_state.loaded && !collapsedChanged && prompts == m_state.prompts)
        return false;
    dispatch({prompts, !readingPages(), collapsedSet()});
    // The set of collapsed ids is made on another thread, whose heap kept the texts of the ids until the
    // list's own replaced them (at 100,000 ids about 10 MB); with the rows of the pages and the list they
    // replaced, they are given back.
    if (sharing)
        trimHeapSoon();
    return true;
}

void PromptsProvider::pagesEnded()
{
    // A whole list has been published; after an error the waiting commands learn it from here.
    if (pagesFailed())
        emit stateChanged(m_state);
}

QCoro::Task<void> PromptsProvider::wholeList()
{
    while (readingPages()) {
        auto next = qCoro(this, &PromptsProvider::stateChanged);
        co_await std::move(next);
    }
    if (pagesFailed())
        throw AppException(QStringLiteral("The prompt list could not be read in full"));
}

std::optional<bool> PromptsProvider::publishChangedRecord(qsizetype position, bool changed,
                                                          const QList<model::PromptEntry> &held)
{
    // Anything else that changed (the collapsed ids, a list not in step with the rows) publishes the whole list.
    if (!m_state.loaded || position >= m_state.prompts.size() || m_state.prompts.at(position).id != held.at(position).id
        || m_state.collapsedIds != collapsedSet())
        return std::nullopt;
    if (!changed)
        return false;
    // A state that shares the held records holds the record already; another is written where it is (a list
    // that no earlier state shares is not copied).
    if (!m_state.prompts.isSharedWith(held))
        m_state.prompts[position] = held.at(position);
    m_state.changedInPlace = {position};
    emit stateChanged(m_state);
    return true;
}

void PromptsProvider::pruneCollapsedIds(const QStringList &goneIds)
{
    if (collapsedSet().isEmpty() || goneIds.isEmpty())
        return;
    const QSet<QString> gone(goneIds.cbegin(), goneIds.cend());
    if (!collapsedSet().removeIf([&gone](const QString &id) { return gone.contains(id); }))
        return;
    try {
        saveCollapsedPromptIds(m_prefs, collapsedSet());
    } catch (...) {
        log().warning(QStringLiteral("Failed to save collapsed prompt ids"), describeCurrentException());
    }
}

void PromptsProvider::pruneRememberedInputs(const QStringList &deletedIds)
{
    if (deletedIds.isEmpty())
        return;
    try {
        forgetStoredKeysOfRows(m_prefs, deletedIds);
    } catch (...) {
        log().warning(QStringLiteral("Failed to remove remembered inputs"), describeCurrentException());
    }
}

bool PromptsProvider::setCollapsedId(const QString &id, bool collapsed)
{
    if (collapsedSet().contains(id) == collapsed)
        return false;
    if (collapsed)
        collapsedSet().insert(id);
    else
        collapsedSet().remove(id);
    storeCollapsedChange(id, collapsed);
    return true;
}

void PromptsProvider::storeCollapsedChange(const QString &id, bool collapsed)
{
    if (id.isEmpty())
        return;
    m_pendingCollapsed.append({id, collapsed});
    m_collapsedSave.start();
}

void PromptsProvider::storePendingCollapsedChanges(PreferencesService::Write write)
{
    m_collapsedSave.stop();
    if (m_pendingCollapsed.isEmpty())
        return;
    const QList<QPair<QString, bool>> pending = std::exchange(m_pendingCollapsed, {});
    try {
        m_storingCollapsed = true;
        const auto done = qScopeGuard([this] { m_storingCollapsed = false; });
        storeCollapsedTaps(m_prefs, pending, write);
    } catch (...) {
        log().warning(QStringLiteral("Failed to save collapsed prompt ids"), describeCurrentException());
    }
}

bool PromptsProvider::updateCollapsedIds(const QStringList &ids, bool collapsed)
{
    if (!collapsed && collapsedSet().isEmpty())
        return false;
    const qsizetype before = collapsedSet().size();
    if (collapsed) {
        collapsedSet().reserve(before + ids.size());
        for (const QString &id : ids)
            collapsedSet().insert(id);
    } else {
        // One pass over the set, not one per id: opening all of 100,000 cards froze the window for seconds.
        const QSet<QString> opened(ids.cbegin(), ids.cend());
        collapsedSet().removeIf([&opened](const QString &id) { return opened.contains(id); });
    }
    if (collapsedSet().size() == before)
        return false;
    saveCollapsedPromptIds(m_prefs, collapsedSet());
    return true;
}

PromptListState PromptsProvider::publishCollapsedChange(const QStringList &ids)
{
    m_state = m_state.copyWith(m_state.prompts, collapsedSet());
    m_state.collapseChanged = ids;
    emit stateChanged(m_state);
    // It names what changed from the state before this one only.
    m_state.collapseChanged.clear();
    return m_state;
}

QString PromptsProvider::originIdFor(const model::PromptEntry &prompt, const model::PromptEntry *existing,
                                     const QHash<QString, QString> &categoryOrigins) const
{
    if (!existing || !isSampleId(existing->originId) || !promptContentDiffers(*existing, prompt))
        return prompt.originId;
    // Moving an unchanged sample prompt into a copy of its own sample
    // category (one recreated from the sample library) changes nothing the
    // user made.
    if (isSampleMove(prompt, *existing)) {
        const QString group = sampleCategoryOf(existing->originId);
        if (!group.isEmpty() && categoryOrigins.value(prompt.categoryId) == group)
            return prompt.originId;
    }
    return newUuidDefault();
}

QCoro::Task<QHash<QString, QString>> PromptsProvider::categoryOriginsOfSampleMoves(bool local,
                                                                                   QList<model::PromptEntry> prompts)
{
    QStringList targets;
    if (prompts.size() <= 4) {
        // A save or two: a look along the list costs less than an index of every prompt.
        for (const auto &p : prompts)
            if (const model::PromptEntry *existing = findById(m_state.prompts, p.id);
                existing && isSampleMove(p, *existing))
                targets << p.categoryId;
    } else {
        QHash<QString, const model::PromptEntry *> byId;
        byId.reserve(m_state.prompts.size());
        for (const auto &p : std::as_const(m_state.prompts))
            byId.insert(p.id, &p);
        for (const auto &p : prompts)
            if (const auto it = byId.constFind(p.id); it != byId.cend() && isSampleMove(p, **it))
                targets << p.categoryId;
    }
    QHash<QString, QString> origins;
    const QString table = local ? PromptCategoriesLocalTable::tableName() : PromptCategoriesTable::tableName();
    for (const QStringList &slice : slices(distinctIds(targets))) {
        const Where in = whereIdIn(slice);
        auto read
            = m_db.query(QStringLiteral("SELECT id, origin_id FROM \"%1\" WHERE %2").arg(table, in.sql), in.params);
        const SqlRows rows = co_await std::move(read);
        for (const SqlRow &row : rows)
            origins.insert(readIdColumn(row), row.value(u"origin_id").toText());
    }
    co_return origins;
}

PromptEntriesCompanion PromptsProvider::companionFor(const model::PromptEntry &prompt, const QString &originId,
                                                     double sortOrder) const
{
    auto c = stampedCompanion<PromptEntriesCompanion>(prompt.id, originId, sortOrder);
    c.categoryId = prompt.categoryId;
    c.title = storedSamplePromptText(originId, prompt.title);
    c.prompt = storedSamplePromptText(originId, prompt.prompt);
    c.createdAt = prompt.timestamp;
    c.deletedAt = prompt.whenDeleted;
    return c;
}

QCoro::Task<PromptListState> PromptsProvider::upsertPrompt(model::PromptEntry prompt, bool atTop, bool expandByDefault)
{
    const bool local = commandUsesLocal();
    std::optional<SinglePlacement> placement;
    try {
        auto whole = wholeList();
        co_await std::move(whole);
        auto lookup = categoryOriginsOfSampleMoves(local, {prompt});
        const QHash<QString, QString> categoryOrigins = co_await std::move(lookup);
        placement = placeSingle(prompt.id, atTop);
        const QString originId = originIdFor(prompt, findById(m_state.prompts, prompt.id), categoryOrigins);
        auto write = m_prompts.upsertPromptRow(local, companionFor(prompt, originId, placement->sortOrder));
        co_await std::move(write);
    } catch (...) {
        failedUpsert(prompt.id, placement ? &*placement : nullptr);
        throw;
    }
    if (!placement->known)
        setCollapsedId(prompt.id, !expandByDefault);
    co_return copyOf(m_state);
}

QCoro::Task<PromptListState> PromptsProvider::upsertPrompts(QList<model::PromptEntry> prompts, bool atTop,
                                                            bool expandByDefault)
{
    if (prompts.isEmpty())
        co_return copyOf(m_state);
    const bool local = commandUsesLocal();
    QHash<QString, std::optional<double>> previous;
    auto whole = guardBatch(wholeList(), previous, prompts.size());
    co_await std::move(whole);
    auto lookup = guardBatch(categoryOriginsOfSampleMoves(local, prompts), previous, prompts.size());
    const QHash<QString, QString> categoryOrigins = co_await std::move(lookup);
    // Taken before any item is placed: placing makes every id known.
    const QStringList newIds = matchingIds(prompts, [this](const model::PromptEntry &p) { return !hasKnownSortOrder(p.id); });
    const auto companions = placeBatch(
        prompts, atTop, previous, [this, &categoryOrigins](const model::PromptEntry &prompt, double sortOrder) {
            return companionFor(prompt, originIdFor(prompt, findById(m_state.prompts, prompt.id), categoryOrigins),
                                sortOrder);
        });
    auto write = guardBatch(m_prompts.upsertPromptRows(local, companions), previous, prompts.size());
    co_await std::move(write);
    if (!newIds.isEmpty())
        updateCollapsedIds(newIds, !expandByDefault);
    co_return copyOf(m_state);
}

QCoro::Task<PromptListState> PromptsProvider::purgePrompts(Test test)
{
    auto whole = wholeList();
    co_await std::move(whole);
    const QStringList ids = matchingIds(m_state.prompts, test);
    if (ids.isEmpty())
        co_return copyOf(m_state);
    auto purge = m_prompts.deletePromptRows(commandUsesLocal(), ids);
    co_await std::move(purge);
    updateCollapsedIds(ids, false);
    forgetStoredKeysOfRows(m_prefs, ids);
    co_return copyOf(m_state);
}

QCoro::Task<PromptListState> PromptsProvider::setPromptsDeletedAt(Test test, std::optional<DateTime> deletedAt)
{
    auto whole = wholeList();
    co_await std::move(whole);
    QStringList ids;
    QStringList categoryIds;
    for (const auto &p : m_state.prompts)
        if (test(p)) {
            ids << p.id;
            categoryIds << p.categoryId;
        }
    if (ids.isEmpty())
        co_return copyOf(m_state);
    const bool local = commandUsesLocal();
    const QString deviceId = deviceIdForWrites();
    Batch batch;
    if (deletedAt) {
        m_prompts.addTrashPromptRows(batch, local, ids, *deletedAt, deviceId);
    } else {
        m_categories.addRestoreTrashedCategoryRows(batch, local, categoryIds, deviceId);
        m_prompts.addRestorePromptRows(batch, local, ids, deviceId);
    }
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
    if (deletedAt)
        forgetStoredKeysOfRows(m_prefs, ids);
    co_return copyOf(m_state);
}

Batch PromptsProvider::categoryDeletion(const QStringList &categoryIds, const DateTime &deletedAt,
                                        QStringList &affectedIds) const
{
    QSet<QString> requested;
    for (const QString &id : categoryIds)
        if (!id.isEmpty())
            requested.insert(id);
    QStringList toTrash, toPurge;
    QSet<QString> busy;
    QList<model::PromptEntry> affected;
    for (const auto &p : m_state.prompts) {
        if (!requested.contains(p.categoryId))
            continue;
        affected << p;
        affectedIds << p.id;
        if (!p.whenDeleted) {
            toTrash << p.id;
            busy.insert(p.categoryId);
        }
    }
    // A category without prompts outside the trash goes for good, with its trashed prompts.
    const QSet<QString> empty = requested - busy;
    for (const auto &p : affected)
        if (empty.contains(p.categoryId))
            toPurge << p.id;
    QStringList busyList, emptyList; // in the given order, so statements do not depend on hashing
    for (const QString &id : categoryIds) {
        if (busy.contains(id) && !busyList.contains(id))
            busyList << id;
        else if (empty.contains(id) && !emptyList.contains(id))
            emptyList << id;
    }
    const bool local = commandUsesLocal();
    const QString deviceId = deviceIdForWrites();
    Batch batch;
    if (!toTrash.isEmpty())
        m_prompts.addTrashPromptRows(batch, local, toTrash, deletedAt, deviceId);
    if (!toPurge.isEmpty())
        m_prompts.addDeletePromptRows(batch, local, toPurge);
    if (!busyList.isEmpty())
        m_categories.addTrashCategoryRows(batch, local, busyList, deletedAt, deviceId);
    if (!emptyList.isEmpty())
        m_categories.addDeleteCategoryRows(batch, local, emptyList);
    return batch;
}

QCoro::Task<PromptListState> PromptsProvider::deleteCategories(QStringList categoryIds, DateTime deletedAt)
{
    auto whole = wholeList();
    co_await std::move(whole);
    QStringList affectedIds;
    Batch batch = categoryDeletion(categoryIds, deletedAt, affectedIds);
    if (batch.isEmpty())
        co_return copyOf(m_state);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
    if (!affectedIds.isEmpty())
        forgetStoredKeysOfRows(m_prefs, affectedIds);
    co_return copyOf(m_state);
}

QCoro::Task<PromptListState> PromptsProvider::deleteCategory(QString categoryId, DateTime deletedAt)
{
    return deleteCategories({categoryId}, deletedAt);
}

QCoro::Task<ExpiredTrashPurge> PromptsProvider::purgeExpiredTrash(DateTime cutoff)
{
    const bool local = commandUsesLocal();
    const QString userId = storeUserId().isEmpty() ? resolveStoreUserId(local) : storeUserId();
    // The trashed prompts come from the whole list once it is read: reading
    // every row for their deletion times took 70 ms at 100,000 prompts, on
    // the first frames. A list that does not come reads the table after all.
    QPointer<PromptsProvider> self(this);
    QElapsedTimer waited;
    waited.start();
    while (!m_state.loaded && !pagesFailed() && waited.elapsed() < kPurgeListWait.count()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        if (!self)
            co_return {};
    }
    std::optional<QStringList> expired;
    if (m_state.loaded && !readingPages()) {
        expired.emplace();
        for (const model::PromptEntry &p : std::as_const(m_state.prompts))
            if (p.whenDeleted && p.whenDeleted->microsSinceEpoch() < cutoff.microsSinceEpoch())
                *expired << p.id;
    }
    auto purge = m_prompts.purgeExpiredTrash(local, userId, cutoff, std::move(expired));
    const ExpiredTrashPurge purged = co_await std::move(purge);
    if (!purged.promptIds.isEmpty()) {
        updateCollapsedIds(purged.promptIds, false);
        forgetStoredKeysOfRows(m_prefs, purged.promptIds);
    }
    co_return purged;
}

QCoro::Task<PromptListState> PromptsProvider::reorderPrompts(QStringList ids)
{
    auto whole = wholeList();
    co_await std::move(whole);
    const QList<model::PromptEntry> &prompts = m_state.prompts;
    const QHash<QString, qsizetype> at =
        listdelivery::firstPositions(prompts, [](const model::PromptEntry &p) { return p.id; });
    const QList<qsizetype> order = listdelivery::reorderedPositions(
        ids, prompts.size(), [&at](const QString &id) { return at.value(id, -1); });
    if (listdelivery::keepsOrder(order))
        co_return copyOf(m_state);
    QStringList ordered;
    ordered.reserve(order.size());
    for (const qsizetype i : order)
        ordered << prompts.at(i).id;
    showInOrder(order);
    try {
        auto write = writeOrder(std::move(ordered));
        co_await std::move(write);
    } catch (...) {
        // The list shows the rows as they are stored again.
        refreshListRecords();
        throw;
    }
    co_return copyOf(m_state);
}

void PromptsProvider::showInOrder(const QList<qsizetype> &order)
{
    const QList<model::PromptEntry> &prompts = m_state.prompts;
    QList<model::PromptEntry> shown;
    shown.reserve(prompts.size());
    for (const qsizetype i : order)
        shown << prompts.at(i);
    dispatch({std::move(shown), m_state.loaded, collapsedSet()});
}

QCoro::Task<PromptListState> PromptsProvider::setPromptCollapsed(QString id, bool collapsed)
{
    if (id.isEmpty() || !setCollapsedId(id, collapsed))
        co_return copyOf(m_state);
    co_return publishCollapsedChange({id});
}

QCoro::Task<PromptListState> PromptsProvider::setPromptsCollapsed(QStringList ids, bool collapsed)
{
    if (!updateCollapsedIds(ids, collapsed))
        co_return copyOf(m_state);
    co_return publishCollapsedChange(ids);
}
