#pragma once
// What the category list and the prompt list share: following the twin of
// the table in force (the synced table while a user is signed in with sync
// on, else the local-only twin under the device id), keeping one watch open
// on it, turning every delivery into records with the sort-order
// bookkeeping of the store commands, and moving to the other twin or user
// when sign-in or sync changes, with the same log lines for both.
//
// `Shape` names the list's row and table types, its provider class and the
// words of its log lines. The provider supplies the steps that differ:
// `state()`, `watchRows(local, userId)`, `publishIdle()`,
// `publishRecords(records)`, `publishChangedRecord(position, changed, held)`
// (the held record at position was written in its place; nullopt when the
// provider publishes the whole list instead), `publishedInPlace()` (the
// list of its state that publishChangedRecord publishes, else nullptr),
// `afterDelivery(held, diff)`, `prepareSwitch(toLocal, newUserId)` (may
// throw: the switch then changes nothing) and `resetForSwitch()`.
//
// The delivered rows are held as the records the list publishes, beside each
// one's place in the list's order (listdelivery::HeldList): the state shares
// those records, so each prompt is held once.
//
// A watch that reads in pages (listwatch.h) first delivers the first
// screen's rows: the provider publishes them as a list not yet loaded
// (`publishRecords` while `readingPages()`), holds the pages that follow and
// publishes the whole list once the last one is read. Until then the rows
// that went from the part read are not known to be gone, so nothing is
// pruned for them.

#include "core/heaptrim.h"
#include "core/idpositions.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/languagesource.h"
#include "data/listdelivery.h"
#include "data/listrecords.h"
#include "data/storescope.h"
#include "data/tablewrites.h"
#include "data/watchquery.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#ifndef Q_MOC_RUN
#include "core/coro.h"
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <optional>

class PreferencesService;

template <class Shape>
class ListProvider : public QObject {
public:
    using Provider = typename Shape::Provider;
    using SyncedRow = typename Shape::SyncedTable::Row;
    using LocalRow = typename Shape::LocalTable::Row;
    using Record = typename Shape::Record;
    using Held = listdelivery::HeldList<Record>;
    using Test = std::function<bool(const Record &)>;

    ~ListProvider() override
    {
        if (m_rows)
            m_rows->stop();
    }

    bool useLocal() const { return m_useLocal.value_or(true); }
    // The list holds the first rows only; the rest is being read in pages.
    bool readingPages() const { return m_readingPages; }
    // The pages stopped on an error: the list holds only the rows read before it.
    bool pagesFailed() const { return m_pagesFailed; }
    // The pages after the first screen's rows wait until releasePages(), at most for limit: the app lets
    // them come once a frame has shown those rows, since pages read between the first frames held them back.
    void holdPages(std::chrono::milliseconds limit)
    {
        m_holdingPages = true;
        if (m_rows)
            m_rows->setPagesHeld(true);
        QTimer::singleShot(limit, this, [this] { releasePages(); });
    }
    void releasePages()
    {
        m_holdingPages = false;
        if (m_rows)
            m_rows->setPagesHeld(false);
    }
    // The first screen's rows are out and the pages wait for releasePages().
    bool pagesWaiting() const { return m_rows && m_rows->pagesWaiting(); }
    QString storeUserId() const { return m_storeUserId.value_or(QString()); }

    // Smallest known or pending value minus 1 (at top) or largest plus 1; 0 with none.
    double nextSortOrder(bool atTop) const
    {
        std::optional<double> lo, hi;
        const auto take = [&](double v) {
            lo = lo ? std::min(*lo, v) : v;
            hi = hi ? std::max(*hi, v) : v;
        };
        // A pending value stands for a known one of the same id, as a value written ahead does for its row's.
        const auto overridden = [this](const QString &id) {
            return (!m_pendingSortOrders.isEmpty() && m_pendingSortOrders.contains(id))
                || (!m_sortOrdersAhead.isEmpty() && m_sortOrdersAhead.contains(id));
        };
        for (qsizetype i = 0; i < m_held.size(); ++i)
            if (!overridden(m_held.idAt(i)))
                take(m_held.places.at(i).sortOrder);
        for (auto it = m_sortOrdersAhead.cbegin(); it != m_sortOrdersAhead.cend(); ++it)
            if (!m_pendingSortOrders.contains(it.key()))
                take(it.value());
        for (const double v : m_pendingSortOrders)
            take(v);
        if (!lo)
            return 0;
        return atTop ? *lo - 1 : *hi + 1;
    }
    // A pending value first, then the known one.
    std::optional<double> knownSortOrderFor(const QString &id) const
    {
        if (const auto it = m_pendingSortOrders.constFind(id); it != m_pendingSortOrders.cend())
            return *it;
        return knownSortOrder(id);
    }
    bool hasKnownSortOrder(const QString &id) const { return knownSortOrderFor(id).has_value(); }
    const QHash<QString, double> &pendingSortOrders() const { return m_pendingSortOrders; }
    // Every known sort order by id (for a look at them all; a command asks knownSortOrder).
    QHash<QString, double> knownSortOrders() const
    {
        QHash<QString, double> known;
        for (qsizetype i = 0; i < m_held.size(); ++i)
            known.insert(m_held.idAt(i), m_held.places.at(i).sortOrder);
        for (auto it = m_sortOrdersAhead.cbegin(); it != m_sortOrdersAhead.cend(); ++it)
            known.insert(it.key(), it.value());
        return known;
    }
    // The sort order of a row the list holds, or one written ahead of its row; none for an id it does not know.
    std::optional<double> knownSortOrder(const QString &id) const
    {
        if (const auto it = m_sortOrdersAhead.constFind(id); it != m_sortOrdersAhead.cend())
            return *it;
        if (m_heldPositionsStale) {
            m_heldPositions.build(m_held.size(), [this](int i) -> const QString & { return m_held.idAt(i); });
            m_heldPositionsStale = false;
        }
        const int at = m_heldPositions.find(id, [this](int i) -> const QString & { return m_held.idAt(i); });
        if (at < 0)
            return std::nullopt;
        return m_held.places.at(at).sortOrder;
    }

    // Publishes the records again with the sample items' texts in the language now in force.
    void refreshListRecords()
    {
        followSampleTexts(m_held.records);
        followSampleTexts(m_screen.records);
        self().publishRecords(shownWhilePaging(m_held));
    }

    // Moves to the table and user now in force; nothing when both are the same.
    void switchDataSource(const QString &reason)
    {
        const bool to = !m_scope.syncFlagForUser();
        const bool from = m_useLocal.value_or(to);
        const QString newUserId = resolveStoreUserId(to);
        if (m_storeUserId == newUserId && from == to)
            return;
        self().prepareSwitch(to, newUserId);
        log().info(QLatin1String(Shape::kName) + QStringLiteral(" data source changed: ") + sourceLabel(from)
                   + QStringLiteral(" -> ") + sourceLabel(to) + QStringLiteral(", userId=") + maskId(newUserId)
                   + QStringLiteral(", reason=") + reason);
        m_useLocal = to;
        m_storeUserId = newUserId;
        m_held = {};
        heldMoved();
        m_sortOrdersAhead.clear();
        m_pendingSortOrders.clear();
        self().resetForSwitch();
        subscribeRows();
    }

protected:
    ListProvider(PreferencesService &preferences, StoreScope &scope, QObject *parent)
        : QObject(parent), m_prefs(preferences), m_scope(scope)
    {
    }

    static const logging::Logger &log() { return logging::logger(QLatin1String(Shape::kLogger)); }
    // The pages of the list ended, read in full or stopped by an error.
    void pagesEnded() {}
    static QString sourceLabel(bool local) { return local ? QStringLiteral("local") : QStringLiteral("sync"); }

    // Resolves the table and user, subscribes, and listens to sign-in, sync
    // and language changes. Run once the provider is complete.
    void start(LanguageSource &language)
    {
        m_useLocal = !m_scope.syncFlagForUser();
        try {
            m_storeUserId = resolveStoreUserId(*m_useLocal);
        } catch (...) {
            // Without a user the list stays empty (idle) until the next switch.
            log().warning(QStringLiteral("Cannot resolve the ") + QLatin1String(Shape::kNoun)
                              + QStringLiteral(" store user"),
                          describeCurrentException());
        }
        self().afterStoreUserResolved();
        subscribeRows();
        connect(&m_scope, &StoreScope::signedInChanges, this, [this] { switchFor(QStringLiteral("auth")); });
        connect(&m_scope, &StoreScope::syncEnabledChanges, this,
                [this] { switchFor(QStringLiteral("sync enabled")); });
        connect(&language, &LanguageSource::languageChanged, this, [this] { refreshListRecords(); });
        connect(&m_scope, &StoreScope::recentlyMergedIdsChanged, this, [this] { reorderForMergedIds(); });
    }

    // The rows of the last merge are listed first only while their ids are
    // held; once they are let go the synced rows are listed by sort order
    // alone, as on every other device of the account. A reorder whose rows
    // are still to come brings a whole delivery anyway.
    void reorderForMergedIds()
    {
        if (useLocal() || !m_heldSynced || m_held.isEmpty() || m_sortOrdersStale || m_readingPages)
            return;
        deliver(m_held, m_held, true);
    }

    QString resolveStoreUserId(bool local) const { return local ? m_scope.deviceId() : m_scope.activeUserId(); }
    QString deviceIdForWrites() const { return m_scope.deviceId(); }
    bool commandUsesLocal() const { return !m_scope.syncFlagForUser(); }
    // The user id a write stamps on its rows.
    QString writeUserId() const { return storeUserId().isEmpty() ? deviceIdForWrites() : storeUserId(); }

    // A whole result also ends a paged read that began again and found fewer rows than a first screen.
    void deliverSynced(const QList<SyncedRow> &rows) { deliverWhole(heldFromRows(rows), true); }
    void deliverLocal(const QList<LocalRow> &rows) { deliverWhole(heldFromRows(rows), false); }
    // The rows a whole delivery replaced go on a later turn: at 100,000 rows letting them go took 20 ms of
    // the turn that shows the new list.
    void releaseOnNextTurn(Held rows)
    {
        if (rows.size() <= kReleaseLaterRows)
            return;
        QTimer::singleShot(0, this, [rows = std::move(rows)] {});
        trimHeapSoon();
    }
    static constexpr qsizetype kReleaseLaterRows = 1000;
    // The rows of the keys as they are now (in list order) replace those the list held.
    void deliverChangedSynced(const QSet<QString> &keys, const QList<SyncedRow> &changed)
    {
        deliverChanged(keys, heldFromRows(changed), true);
    }
    void deliverChangedLocal(const QSet<QString> &keys, const QList<LocalRow> &changed)
    {
        deliverChanged(keys, heldFromRows(changed), false);
    }

    // The ids of the listed records the test accepts.
    template <class Test>
    static QStringList matchingIds(const QList<Record> &records, const Test &test)
    {
        QStringList ids;
        for (const Record &r : records)
            if (test(r))
                ids << r.id;
        return ids;
    }
#ifndef Q_MOC_RUN
    // Writes the sort orders that put the listed records into the wanted
    // order (the provider's writeSortOrders). They count as known at once,
    // so a command right after sees them.
    QCoro::Task<void> reorder(QStringList wanted, QList<Record> records)
    {
        auto write = writeSortOrderChanges(listdelivery::reorderChanges(
            wanted, matchingIds(records, [](const Record &) { return true; }), knownOf()));
        co_await std::move(write);
    }
    // The same for ids already in the order to write: positions 0, 1, 2, ...
    QCoro::Task<void> writeOrder(QStringList ordered)
    {
        auto write = writeSortOrderChanges(listdelivery::sortOrderChanges(ordered, knownOf()));
        co_await std::move(write);
    }
    QCoro::Task<void> writeSortOrderChanges(QList<QPair<QString, double>> changes)
    {
        if (changes.isEmpty())
            co_return;
        for (const auto &[id, value] : changes)
            m_sortOrdersAhead.insert(id, value);
        // Until a whole delivery: should the write fail, the rows keep their old values.
        m_sortOrdersStale = true;
        auto write = self().writeSortOrders(commandUsesLocal(), changes, deviceIdForWrites());
        co_await std::move(write);
    }
#endif
    // The columns every upsert writes alike: id (a new one when empty),
    // owner, origin, sort order and the device that made the change.
    template <class Companion>
    Companion stampedCompanion(const QString &id, const QString &originId, double sortOrder) const
    {
        Companion c;
        if (!id.isEmpty())
            c.id = id;
        c.userId = writeUserId();
        c.originId = originId;
        c.sortOrder = sortOrder;
        c.lastModifiedBy = std::optional<QString>(deviceIdForWrites());
        return c;
    }

    static const Record *findById(const QList<Record> &records, const QString &id)
    {
        for (const Record &r : records)
            if (r.id == id)
                return &r;
        return nullptr;
    }

    // The sort order of a single upsert: a known one is kept, a new item is
    // placed at the top or the end and held as pending until delivered.
    // What it held before is kept so that a failed write can undo it.
    struct SinglePlacement {
        QString id;
        bool known = false;
        bool hadPending = false;
        double oldPending = 0;
        double sortOrder = 0;
    };
    SinglePlacement placeSingle(const QString &id, bool atTop)
    {
        SinglePlacement p{id, hasKnownSortOrder(id), m_pendingSortOrders.contains(id), m_pendingSortOrders.value(id)};
        p.sortOrder = p.known ? *knownSortOrderFor(id) : nextSortOrder(atTop);
        if (!p.known)
            m_pendingSortOrders.insert(id, p.sortOrder);
        return p;
    }
    // A batch places every item anew; previous keeps what pending held.
    // Each placed item becomes the new end of the list, so the next one goes
    // one step beyond it: `last` carries that end through the batch instead
    // of every item scanning all known and pending orders again (which made
    // a batch of n items take n² steps).
    double placeInBatch(QHash<QString, std::optional<double>> &previous, const QString &id, bool atTop,
                        std::optional<double> &last)
    {
        db::rememberPreviousSortOrder(previous, id, m_pendingSortOrders.contains(id), m_pendingSortOrders.value(id));
        const double sortOrder = last ? (atTop ? *last - 1 : *last + 1) : nextSortOrder(atTop);
        last = sortOrder;
        m_pendingSortOrders.insert(id, sortOrder);
        return sortOrder;
    }
    static QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    // After a failed write: undoes what the placement set aside as pending
    // (none when the command failed before placing) and says so. A single
    // command keeps an item's known sort order and a batch places every item
    // anew; the log lines name that as reassignSortOrder.
    void failedUpsert(const QString &id, const SinglePlacement *placement)
    {
        if (placement && placement->hadPending)
            m_pendingSortOrders.insert(placement->id, placement->oldPending);
        else if (placement && !placement->known)
            m_pendingSortOrders.remove(placement->id);
        log().warning(QStringLiteral("Failed to upsert %1 %2 (useLocal: %3, reassignSortOrder: false)")
                          .arg(QLatin1String(Shape::kNoun), id, flag(commandUsesLocal())),
                      describeCurrentException());
    }
    // The companions of a batch upsert, each item placed anew (make gives
    // the companion of a record at a sort order). A failure puts back what
    // pending held before the batch, is logged and goes on to the caller.
    template <class Make>
    auto placeBatch(const QList<Record> &records, bool atTop, QHash<QString, std::optional<double>> &previous,
                    Make make)
    {
        QList<std::invoke_result_t<Make, const Record &, double>> companions;
        try {
            std::optional<double> last;
            for (const Record &r : records)
                companions << make(r, placeInBatch(previous, r.id, atTop, last));
        } catch (...) {
            failedBatchUpsert(previous, records.size());
            throw;
        }
        return companions;
    }
#ifndef Q_MOC_RUN
    // Awaits one step of a batch upsert; a failure puts back what pending
    // held before the batch, is logged and goes on to the caller.
    template <class T>
    QCoro::Task<T> guardBatch(QCoro::Task<T> step, QHash<QString, std::optional<double>> previous, qsizetype count)
    {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(step);
            else
                co_return co_await std::move(step);
        } catch (...) {
            failedBatchUpsert(previous, count);
            throw;
        }
    }
#endif
    void failedBatchUpsert(const QHash<QString, std::optional<double>> &previous, qsizetype count)
    {
        db::restorePendingSortOrders(m_pendingSortOrders, previous);
        log().warning(QStringLiteral("Failed to upsert %1 batch (count: %2, useLocal: %3, reassignSortOrder: true)")
                          .arg(QLatin1String(Shape::kPluralNoun))
                          .arg(count)
                          .arg(flag(commandUsesLocal())),
                      describeCurrentException());
    }

    PreferencesService &m_prefs;
    StoreScope &m_scope;
    std::optional<bool> m_useLocal;
    std::optional<QString> m_storeUserId;
    // The delivered rows of the table in force, as records; the state shares them.
    Held m_held;
    // Those rows came from the synced table (else from the local twin).
    bool m_heldSynced = false;
    // The known sort orders are those of the held rows (found by id through the positions of their ids, made
    // again on the first look-up after the rows moved), and the values written ahead of their rows: at 100,000
    // prompts a hash of them all took 4 MB.
    mutable IdPositions m_heldPositions;
    mutable bool m_heldPositionsStale = true;
    QHash<QString, double> m_sortOrdersAhead;
    // Sort orders written ahead of their rows: the next delivery reads them all again.
    bool m_sortOrdersStale = false;
    QHash<QString, double> m_pendingSortOrders;

private:
    Provider &self() { return static_cast<Provider &>(*this); }

    void switchFor(const QString &reason)
    {
        try {
            switchDataSource(reason);
        } catch (...) {
            // The provider kept its table, user and list; the next event retries.
            log().warning(QLatin1String(Shape::kName) + QStringLiteral(" data source switch failed, reason=") + reason,
                          describeCurrentException());
        }
    }

    void subscribeRows()
    {
        if (m_rows) {
            m_rows->stop();
            m_rows->deleteLater();
        }
        const QString userId = storeUserId();
        if (userId.isEmpty()) {
            self().publishIdle();
            return;
        }
        const bool local = !m_scope.syncFlagForUser();
        m_rows = self().watchRows(local, userId);
        m_rows->setPagesHeld(m_holdingPages);
        m_readingPages = false;
        m_pagesFailed = false;
        m_localReadAgain = {};
        m_syncedReadAgain = {};
        clearScreenRows();
        if (local) {
            connect(m_rows, &db::WatchQuery::firstRowsRead, this, [this](const SqlRows &result, const SqlRows &screen) {
                auto read = db::readDeliveredRows<typename Shape::LocalTable>(result);
                const qsizetype firstRows = read.rows.size();
                db::appendDeliveredRows<typename Shape::LocalTable>(read, screen);
                logBadRows(read.errors);
                deliverFirstRows(heldFromRows(read.rows), firstRows, false);
            });
            connect(m_rows, &db::WatchQuery::pageRead, this, [this](const SqlRows &result, bool last) {
                auto read = db::readDeliveredRows<typename Shape::LocalTable>(result);
                logBadRows(read.errors, false);
                deliverPage(heldFromRows(read.rows), last, false);
            });
            connect(m_rows, &db::WatchQuery::screenRowsChanged, this,
                    [this](const SqlRows &result, const QSet<QString> &keys) {
                        takeScreenRowsChanged<typename Shape::LocalTable>(result, keys);
                    });
            connect(m_rows, &db::WatchQuery::pageReadAgain, this, [this](const SqlRows &page, bool first) {
                takePageReadAgain<typename Shape::LocalTable>(m_localReadAgain, page, first);
            });
            connect(m_rows, &db::WatchQuery::updated, this, [this](const SqlRows &result) {
                auto read = wholeResult<typename Shape::LocalTable>(m_localReadAgain, result);
                logBadRows(read.errors);
                deliverLocal(std::move(read.rows));
            });
            connect(m_rows, &db::WatchQuery::rowsChanged, this, [this](const SqlRows &result, const QSet<QString> &keys) {
                auto read = db::readDeliveredRows<typename Shape::LocalTable>(result);
                logBadRows(read.errors, false);
                deliverChangedLocal(keys, read.rows);
            });
        } else {
            connect(m_rows, &db::WatchQuery::firstRowsRead, this, [this](const SqlRows &result, const SqlRows &screen) {
                auto read = db::readDeliveredRows<typename Shape::SyncedTable>(result);
                const qsizetype firstRows = read.rows.size();
                db::appendDeliveredRows<typename Shape::SyncedTable>(read, screen);
                logBadRows(read.errors);
                deliverFirstRows(heldFromRows(read.rows), firstRows, true);
            });
            connect(m_rows, &db::WatchQuery::pageRead, this, [this](const SqlRows &result, bool last) {
                auto read = db::readDeliveredRows<typename Shape::SyncedTable>(result);
                logBadRows(read.errors, false);
                deliverPage(heldFromRows(read.rows), last, true);
            });
            connect(m_rows, &db::WatchQuery::screenRowsChanged, this,
                    [this](const SqlRows &result, const QSet<QString> &keys) {
                        takeScreenRowsChanged<typename Shape::SyncedTable>(result, keys);
                    });
            connect(m_rows, &db::WatchQuery::pageReadAgain, this, [this](const SqlRows &page, bool first) {
                takePageReadAgain<typename Shape::SyncedTable>(m_syncedReadAgain, page, first);
            });
            connect(m_rows, &db::WatchQuery::updated, this, [this](const SqlRows &result) {
                auto read = wholeResult<typename Shape::SyncedTable>(m_syncedReadAgain, result);
                logBadRows(read.errors);
                deliverSynced(std::move(read.rows));
            });
            connect(m_rows, &db::WatchQuery::rowsChanged, this, [this](const SqlRows &result, const QSet<QString> &keys) {
                auto read = db::readDeliveredRows<typename Shape::SyncedTable>(result);
                logBadRows(read.errors, false);
                deliverChangedSynced(keys, read.rows);
            });
        }
        connect(m_rows, &db::WatchQuery::failed, this, [this](const QString &error) {
            log().warning(QLatin1String(Shape::kName) + QStringLiteral(" rows watch failed"), error);
            if (m_readingPages && m_rows && !m_rows->isPaging()) {
                m_readingPages = false;
                m_pagesFailed = true;
                self().pagesEnded();
            }
        });
        m_rows->start();
    }

    // The screen's rows no page has brought yet, after a commit named them: each as it is now while it keeps
    // its place on the screen (its group and sort order, out of the trash); one that left it waits for its page.
    template <class Table>
    void takeScreenRowsChanged(const SqlRows &result, const QSet<QString> &keys)
    {
        using Row = typename Table::Row;
        auto read = db::readDeliveredRows<Table>(result);
        logBadRows(read.errors, false);
        QHash<QString, Row> now;
        for (const Row &r : std::as_const(read.rows))
            now.insert(r.id, r);
        SampleLookup samples;
        for (qsizetype i = m_screen.size() - 1; i >= 0; --i) {
            const Record &was = m_screen.records.at(i);
            if (!keys.contains(was.id))
                continue;
            const auto it = now.constFind(was.id);
            bool keepsPlace = it != now.cend() && !it->deletedAt && it->sortOrder == m_screen.places.at(i).sortOrder;
            if constexpr (requires { was.categoryId; })
                keepsPlace = keepsPlace && it->categoryId == was.categoryId;
            if (!keepsPlace) {
                m_screen.removeAt(i);
            } else {
                m_screen.records[i] = recordFromRow(*it, samples);
                m_screen.places[i] = {it->sortOrder, it->createdAt};
            }
        }
    }
    // A page of the list read again after a commit, made into rows as it comes: at 100,000 rows, making them
    // all once the last page was read held the window for 140 ms.
    template <class Table>
    void takePageReadAgain(db::DeliveredRows<typename Table::Row> &held, const SqlRows &page, bool first)
    {
        if (first) {
            held = {};
            // The list read again is about the size of the list held.
            held.rows.reserve(m_held.size());
        }
        db::appendDeliveredRows<Table>(held, page);
    }
    // The rows of a whole result: those its pages brought when it was read again in pages (each result row
    // made a row or an error), else read now.
    template <class Table>
    db::DeliveredRows<typename Table::Row> wholeResult(db::DeliveredRows<typename Table::Row> &held,
                                                       const SqlRows &result)
    {
        const bool fromPages = m_rows && m_rows->deliversReadAgain()
                               && held.rows.size() + held.errors.size() == result.size();
        if (!fromPages) {
            held = {};
            return db::readDeliveredRows<Table>(result);
        }
        auto read = std::exchange(held, {});
        db::putInListOrder(read.rows);
        return read;
    }

    // whole: the errors are those of the whole list (else of some changed rows only).
    void logBadRows(const QStringList &errors, bool whole = true)
    {
        // A bad row is delivered again after every commit; say so once.
        QSet<QString> now(errors.cbegin(), errors.cend());
        for (const QString &e : errors)
            if (!m_loggedBadRows.contains(e))
                log().warning(QStringLiteral("Skipped an unreadable ") + QLatin1String(Shape::kNoun)
                                  + QStringLiteral(" row"),
                              e);
        if (whole)
            m_loggedBadRows = std::move(now);
        else
            m_loggedBadRows.unite(now);
    }

    // Rows as the list holds them: their records and places.
    template <class Row>
    static Held heldFromRows(const QList<Row> &rows)
    {
        Held held;
        held.records = recordsFromRows(rows);
        held.places.reserve(rows.size());
        for (const Row &r : rows)
            held.places.append({r.sortOrder, r.createdAt});
        return held;
    }

    // The first rows of a paged read (the first firstRows of rows), and after them the other rows the screen
    // shows first: published as a list not yet loaded, unless the rows of a merge go first (they may be
    // anywhere in the table: the list then shows once it is whole). The first rows are held; the others
    // stand beside them until their pages bring them.
    void deliverFirstRows(Held rows, qsizetype firstRows, bool synced)
    {
        m_screen.records = rows.records.sliced(firstRows);
        m_screen.places = rows.places.sliced(firstRows);
        rows.records.resize(firstRows);
        rows.places.resize(firstRows);
        m_held = std::move(rows);
        m_heldSynced = synced;
        m_readingPages = true;
        m_pagesFailed = false;
        heldMoved();
        if (synced && !Shape::recentlyMergedIds(m_scope).isEmpty())
            return;
        self().publishRecords(shownWhilePaging(m_held));
    }
    // While the pages come: the records held, then those of the screen their pages have not brought yet.
    // Those are the first rows of their groups after the rows held (in list order, as the screen's read
    // gives them), so every group keeps its list order.
    QList<Record> shownWhilePaging(const Held &held) const
    {
        if (!m_readingPages || m_screen.isEmpty())
            return held.records;
        QList<Record> shown = held.records;
        for (const Record &r : m_screen.records)
            if (!knownSortOrder(r.id))
                shown.append(r);
        return shown;
    }
    void clearScreenRows() { m_screen = {}; }
    // The held rows moved, came or went: their positions are found again on the next look-up.
    void heldMoved()
    {
        m_heldPositionsStale = true;
        m_heldPositions.clear();
    }
    // The rows that came or went tell their sort orders in place of values written ahead of them.
    void forgetSortOrdersAhead(const QStringList &taken, const Held &changed)
    {
        if (m_sortOrdersAhead.isEmpty())
            return;
        for (const QString &id : taken)
            m_sortOrdersAhead.remove(id);
        for (qsizetype i = 0; i < changed.size(); ++i)
            m_sortOrdersAhead.remove(changed.idAt(i));
    }
    std::function<std::optional<double>(const QString &)> knownOf() const
    {
        return [this](const QString &id) { return knownSortOrder(id); };
    }
    // Rows of the other table replace the held ones rather than join them.
    void holdRowsOf(bool synced)
    {
        if (m_heldSynced == synced)
            return;
        m_held = {};
        heldMoved();
        m_heldSynced = synced;
    }
    // A later page: its rows follow those held; the last one makes the list whole.
    void deliverPage(const Held &rows, bool last, bool synced)
    {
        holdRowsOf(synced);
        const qsizetype before = m_held.size();
        m_held.append(rows);
        if (!m_heldPositionsStale)
            for (qsizetype i = before; i < m_held.size(); ++i)
                m_heldPositions.add(m_held.idAt(i), int(i),
                                    [this](int at) -> const QString & { return m_held.idAt(at); });
        if (!last)
            return;
        m_readingPages = false;
        clearScreenRows();
        // The pages grew the list in steps; it is held at its size from here.
        m_held.squeeze();
        // A whole delivery, as if the list had been read in one piece; the pages told the sort orders.
        deliver(m_held, {}, synced);
        self().pagesEnded();
    }
    // A whole list of rows in place of those held.
    void deliverWhole(Held rows, bool synced)
    {
        const bool endsPages = std::exchange(m_readingPages, false);
        clearScreenRows();
        Held previous = std::exchange(m_held, rows);
        heldMoved();
        if (m_heldSynced != synced)
            previous = {};
        m_heldSynced = synced;
        deliver(std::move(rows), previous, synced);
        releaseOnNextTurn(std::move(previous));
        if (endsPages)
            self().pagesEnded();
    }

    // One held record written over in its place, for publishChangedRecord() to publish. The state that
    // shares the held records lets go of them for the write, so that they are not copied (at 100,000
    // prompts a copy took a few milliseconds of the edit), and shares them again: it holds the record
    // before it is published, so only a provider that then publishes the edit (or a whole list it takes as
    // changed) names its list.
    void writeHeldRecord(qsizetype i, const Record &record)
    {
        QList<Record> *published = self().publishedInPlace();
        const bool shares = published && published->isSharedWith(m_held.records);
        if (shares)
            *published = {};
        m_held.records[i] = record;
        if (shares)
            *published = m_held.records;
    }

    // Changed rows put into the list held (shared with nothing but the state, so not copied).
    void deliverChanged(const QSet<QString> &keys, const Held &changed, bool synced)
    {
        holdRowsOf(synced);
        const qsizetype previousSize = m_held.size();
        QStringList taken;
        const qsizetype inPlace = listdelivery::putChangedRows(m_held, keys, changed, &taken, true);
        // Asked before the write: whether the one record written in its place changed.
        const bool inPlaceChanged = inPlace >= 0 && !(m_held.records.at(inPlace) == changed.records.front());
        // Where the whole list is published, the record is written as any change is.
        const auto writeInPlace = [&] {
            if (inPlace >= 0)
                m_held.records[inPlace] = changed.records.front();
        };
        // Only a row written over in its place leaves every other where it was.
        if (inPlace < 0)
            heldMoved();
        forgetSortOrdersAhead(taken, changed);
        if (m_readingPages) {
            writeInPlace();
            // A row taken out may only have moved beyond the rows read: it is not known to be gone.
            listdelivery::IdDiff diff = listdelivery::diffChangedIds(taken, changed.records);
            diff.removed.clear();
            self().afterDelivery(m_held, diff);
            if (!synced || Shape::recentlyMergedIds(m_scope).isEmpty())
                self().publishRecords(shownWhilePaging(m_held));
            return;
        }
        const QSet<QString> merged = synced ? Shape::recentlyMergedIds(m_scope) : QSet<QString>();
        if (!merged.isEmpty() || m_sortOrdersStale) {
            writeInPlace();
            deliver(m_held, {}, synced, previousSize, listdelivery::diffChangedIds(taken, changed.records));
            return;
        }
        if (inPlace >= 0)
            writeHeldRecord(inPlace, changed.records.front());
        for (qsizetype i = 0; i < changed.size(); ++i)
            m_pendingSortOrders.remove(changed.idAt(i));
        published(m_held, synced, previousSize, listdelivery::diffChangedIds(taken, changed.records), merged, inPlace,
                  inPlaceChanged);
    }

    // previousSize and diff, when given, stand in for previous (a delivery of changed rows).
    void deliver(Held rows, const Held &previous, bool synced, qsizetype previousSize = -1,
                 std::optional<listdelivery::IdDiff> changedDiff = std::nullopt)
    {
        const QSet<QString> merged = synced ? Shape::recentlyMergedIds(m_scope) : QSet<QString>();
        if (!merged.isEmpty())
            rows = listdelivery::mergedFirst(rows, merged);
        // The rows tell every sort order again.
        m_sortOrdersAhead.clear();
        m_sortOrdersStale = false;
        if (!m_pendingSortOrders.isEmpty())
            for (qsizetype i = 0; i < rows.size(); ++i)
                m_pendingSortOrders.remove(rows.idAt(i));
        // The changed ids keep their meaning whatever order merged ids give the list.
        listdelivery::IdDiff diff =
            changedDiff ? std::move(*changedDiff) : listdelivery::diffIds(previous.records, rows.records);
        published(rows, synced, changedDiff ? previousSize : previous.size(), std::move(diff), merged);
    }

    // inPlace: the position of the one record an edit wrote over in its place (-1 for none), published alone;
    // inPlaceChanged: whether it changed.
    void published(const Held &rows, bool synced, qsizetype previousSize, const listdelivery::IdDiff &diff,
                   const QSet<QString> &merged, qsizetype inPlace = -1, bool inPlaceChanged = false)
    {
        self().afterDelivery(rows, diff);
        std::optional<bool> patched;
        if (inPlace >= 0)
            patched = self().publishChangedRecord(inPlace, inPlaceChanged, rows.records);
        const bool replaced = patched ? *patched : self().publishRecords(rows.records);
        if (!self().state().loaded || (!replaced && diff.added.isEmpty() && diff.removed.isEmpty()))
            return;
        log().info(QLatin1String(Shape::kName) + QStringLiteral(" rows update: ")
                   + formatLogDetails(listdelivery::rowsUpdateDetails(
                       sourceLabel(!synced), m_storeUserId ? *m_storeUserId : deviceIdForWrites(), previousSize,
                       rows.size(), diff, synced ? std::optional<qsizetype>(merged.size()) : std::nullopt,
                       replaced)));
    }

    QPointer<db::WatchQuery> m_rows;
    bool m_holdingPages = false;
    // The rows of the pages read again so far.
    db::DeliveredRows<LocalRow> m_localReadAgain;
    db::DeliveredRows<SyncedRow> m_syncedReadAgain;
    // While the pages come: the rows the screen shows first that no page has brought yet.
    Held m_screen;
    QSet<QString> m_loggedBadRows;
    bool m_readingPages = false;
    bool m_pagesFailed = false;
};
