// The prompt list read in pages against the real sync core in a real file:
// the first screen's rows come first and say they are not the whole list,
// the rest follows in pages, commands that read the list wait for all of it,
// and rows changed while the pages come land once, where they belong.

#include "data/listwatch.h"
#include "data/promptpreferences.h"
#include "storefixture.h"
#include "sync/connectionpool.h"

#include <QCoro/QCoroTask>
#include <sqlite3.h>

#include <thread>
#include <vector>

using namespace db;

namespace {

constexpr int kCategories = 12;

int libraryRows() { return testsupport::largeCount(8000); }

// The first rows the screen shows of the seeded library: the first of the first category (its prompts are
// every kCategories-th in list order).
QStringList firstCategoryScreen(const QStringList &ids)
{
    QStringList shown;
    for (qsizetype i = 0; i < ids.size() && shown.size() < kFirstScreenRows; i += kCategories)
        shown << ids.at(i);
    return shown;
}

// The first state with rows: the first rows in list order, then the screen's rows not among them.
QStringList firstState(const QStringList &ids)
{
    QStringList state = ids.mid(0, kFirstScreenRows);
    for (const QString &id : firstCategoryScreen(ids))
        if (!state.contains(id))
            state << id;
    return state;
}

// The bytes of pages the read connections keep cached.
qint64 readerCacheBytes(SyncDatabase &sync)
{
    qint64 total = 0;
    for (int i = 0; i < ConnectionPool::kDefaultReaders; ++i) {
        int used = 0, highest = 0;
        sqlite3_db_status(sync.pool().reader().handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        total += used;
    }
    return total;
}

} // namespace

class TestListPaging final : public QObject {
    Q_OBJECT

    StoreFixture f;

    QString ownerFor(bool local)
    {
        if (local)
            return f.deviceId();
        f.signIn(StoreFixture::kUserA);
        return StoreFixture::kUserA;
    }
    static QString table(bool local)
    {
        return local ? PromptEntriesLocalTable::tableName() : PromptEntriesTable::tableName();
    }
    // The providers, started without waiting for their lists.
    void startProviders()
    {
        f.categories = std::make_unique<CategoriesProvider>(*f.prefs, *f.db, *f.service, f.settings);
        f.prompts = std::make_unique<PromptsProvider>(*f.prefs, *f.db, *f.service, f.settings);
    }
    // Runs step once, on the turn after the first screen's rows were published
    // (before the first page is read).
    void atFirstScreen(std::function<void()> step)
    {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(f.prompts.get(), &PromptsProvider::stateChanged, this,
                        [this, once, step](const PromptListState &s) {
                            if (s.loaded || s.prompts.isEmpty())
                                return;
                            disconnect(*once);
                            QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
                        });
    }
    static void addTables()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local tables") << true;
        QTest::newRow("synced tables") << false;
    }

private slots:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // The first state with rows holds the first rows in list order and the
    // first rows of the first category (the screen shows the list by
    // category), and is not loaded; the only loaded state is the whole list,
    // in list order.
    void firstScreenThenWholeList_data() { addTables(); }
    void firstScreenThenWholeList()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        startProviders();
        QList<PromptListState> states;
        connect(f.prompts.get(), &PromptsProvider::stateChanged, this,
                [&states](const PromptListState &s) { states << s; });
        QVERIFY(f.waitLoaded());
        QVERIFY(!f.prompts->readingPages());
        QList<PromptListState> withRows;
        for (const PromptListState &s : std::as_const(states))
            if (!s.prompts.isEmpty())
                withRows << s;
        QVERIFY(withRows.size() >= 2);
        QVERIFY(!withRows.front().loaded);
        QCOMPARE(promptIds(withRows.front()), firstState(ids));
        QStringList firstCategory;
        for (const model::PromptEntry &p : withRows.front().prompts)
            if (p.categoryId == StoreFixture::largeCategoryId(0))
                firstCategory << p.id;
        QCOMPARE(firstCategory, firstCategoryScreen(ids));
        for (qsizetype i = 0; i + 1 < withRows.size(); ++i)
            QVERIFY2(!withRows.at(i).loaded, "only the whole list is loaded");
        QVERIFY(withRows.back().loaded);
        QCOMPARE(promptIds(withRows.back()), ids);
        // The pages read for the list are not kept cached besides it.
        QVERIFY2(readerCacheBytes(*f.sync) < 256 * 1024, qPrintable(QString::number(readerCacheBytes(*f.sync))));
    }

    // An unreadable row among the first rows (left out and logged) leaves
    // the screen's rows apart from them: each comes once, with its page.
    void anUnreadableFirstRowKeepsTheScreenRowsApart()
    {
        const QString owner = ownerFor(true);
        const QStringList ids = f.seedLargeLibrary(true, owner, libraryRows(), kCategories);
        runTask(f.db->transaction([&](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO \"%1\" (id, user_id, origin_id, category_id, title, prompt, "
                                     "created_at, updated_at, sort_order) VALUES ('unreadable', ?, 'unreadable', ?, "
                                     "NULL, 'Body', '2025-01-31T12:00:00Z', '2025-01-31T12:00:00Z', -1)")
                          .arg(table(true)),
                      {owner, StoreFixture::largeCategoryId(0)});
        }));
        startProviders();
        QList<PromptListState> states;
        connect(f.prompts.get(), &PromptsProvider::stateChanged, this,
                [&states](const PromptListState &s) { states << s; });
        QVERIFY(f.waitLoaded());
        QVERIFY(!states.isEmpty());
        // The readable first rows, then the first category's next ones (the unreadable row took a place of each).
        QStringList expected = ids.mid(0, kFirstScreenRows - 1);
        const QStringList screen = firstCategoryScreen(ids).mid(0, kFirstScreenRows - 1);
        for (const QString &id : screen)
            if (!expected.contains(id))
                expected << id;
        QCOMPARE(promptIds(states.front()), expected);
        QCOMPARE(promptIds(f.prompts->state()), ids);
    }

    // The first rows and every page start in the user's sort index at the
    // row wanted; none sorts the user's whole list to return a page of it.
    // The screen's rows are read a few from each category, through the index
    // of the user's categories and sort orders.
    void pagesWalkTheSortIndex_data() { addTables(); }
    void pagesWalkTheSortIndex()
    {
        QFETCH(bool, local);
        const QString owner = ownerFor(local);
        PromptRepository repo(*f.db);
        std::unique_ptr<WatchQuery> watch(local ? repo.watchLocalPrompts(owner, nullptr)
                                                : repo.watchSyncedPrompts(owner, nullptr));
        QVERIFY(watch->paging());
        const PagedRead &paging = *watch->paging();
        const SqlParams key{0.0, 0.0, QStringLiteral("2026-01-01T00:00:00.000Z"), QStringLiteral("id")};
        const SqlParams first = paging.params + SqlParams{qint64(kFirstScreenRows)};
        struct Read {
            QString sql;
            SqlParams params;
            QString index;
        };
        const QList<Read> reads = {
            {paging.firstSql, first, QStringLiteral("__user_sort")},
            {paging.pageSql, paging.params + key + SqlParams{qint64(kListPageRows)}, QStringLiteral("__user_sort")},
            {paging.screenSql, first, QStringLiteral("__user_category_sort")},
        };
        for (const Read &read : reads) {
            QStringList plan;
            for (const SqlRow &row : f.db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + read.sql, read.params))
                plan << row.value(u"detail").toText();
            const QString text = plan.join(u"; ");
            QVERIFY2(text.contains(read.index), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("SCAN")), qPrintable(text));
            if (read.sql != paging.screenSql)
                QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")), qPrintable(text));
        }
    }

    // The start-up purge, asked before the list is read, waits for the whole
    // list and purges the expired prompts wherever they are (here after the
    // last page's rows), and nothing else.
    void theStartupPurgeWaitsForTheWholeList_data() { addTables(); }
    void theStartupPurgeWaitsForTheWholeList()
    {
        QFETCH(bool, local);
        const QString owner = ownerFor(local);
        const int rows = libraryRows();
        f.seedLargeLibrary(local, owner, rows, kCategories);
        const DateTime cutoff = DateTime::fromMillis(1738411200000, true);
        QStringList expired;
        for (int i = 0; i < 30; ++i) {
            expired << QStringLiteral("expired-%1").arg(i, 2, 10, QLatin1Char('0'));
            f.seedPrompt(local, owner, expired.constLast(), 1e7 + i, StoreFixture::largeCategoryId(0), cutoff.addDays(-1));
        }
        f.seedPrompt(local, owner, QStringLiteral("recent"), 2e7, StoreFixture::largeCategoryId(0), cutoff.addDays(1));
        startProviders();
        QVERIFY(!f.prompts->state().loaded);
        const ExpiredTrashPurge purged = runTask(f.prompts->purgeExpiredTrash(cutoff));
        QVERIFY(f.prompts->state().loaded);
        QCOMPARE(purged.promptIds, expired);
        QCOMPARE(f.count(table(local)), qint64(rows + 1));
        QCOMPARE(f.count(table(local), QStringLiteral("deleted_at IS NOT NULL")), qint64(1));
    }

    // Trashing "all" while the pages come trashes every prompt of the
    // library, not the rows read so far.
    void commandDuringPagingActsOnWholeList_data() { addTables(); }
    void commandDuringPagingActsOnWholeList()
    {
        QFETCH(bool, local);
        const int rows = libraryRows();
        f.seedLargeLibrary(local, ownerFor(local), rows, kCategories);
        startProviders();
        bool partialAtStart = false;
        auto done = std::make_shared<bool>(false);
        atFirstScreen([&] {
            partialAtStart = f.prompts->readingPages() && !f.prompts->state().loaded;
            detachTask(QStringLiteral("trash all"),
                       [](PromptsProvider *p, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
                           auto trash = p->setPromptsDeletedAt([](const model::PromptEntry &) { return true; },
                                                               DateTime::fromMillis(1738411200000, true));
                           co_await std::move(trash);
                           *flag = true;
                       }(f.prompts.get(), done));
        });
        QVERIFY(QTest::qWaitFor([&] { return *done; }, kWaitMs));
        QVERIFY(partialAtStart);
        QCOMPARE(f.count(table(local), QStringLiteral("deleted_at IS NOT NULL")), qint64(rows));
        QVERIFY(f.waitPrompts([&](const PromptListState &s) {
            return std::all_of(s.prompts.cbegin(), s.prompts.cend(),
                               [](const model::PromptEntry &p) { return p.whenDeleted.has_value(); });
        }));
        QCOMPARE(f.prompts->state().prompts.size(), rows);
    }

    // A commit of more rows than a commit names by id, over a list of many
    // pages, reads the list again in pages on later turns: the turn that
    // tells of the commit delivers nothing, and the one state that follows is
    // the whole list with the commit in it.
    void aLargeListIsReadAgainInPages_data() { addTables(); }
    void aLargeListIsReadAgainInPages()
    {
        QFETCH(bool, local);
        // More than one page also where the sanitizers take fewer rows.
        const QStringList ids =
            f.seedLargeLibrary(local, ownerFor(local), std::max(libraryRows(), 2 * kListPageRows), kCategories);
        startProviders();
        QVERIFY(f.waitLoaded());
        QList<PromptListState> states;
        connect(f.prompts.get(), &PromptsProvider::stateChanged, this,
                [&states](const PromptListState &s) { states << s; });
        // Runs after the list's own watch has heard of the commit.
        qsizetype statesAtCommit = -1;
        connect(f.db.get(), &AppDatabase::changesCommitted, this, [&] {
            if (statesAtCommit < 0)
                statesAtCommit = states.size();
        });
        const QSet<QString> trashed(ids.cbegin(), ids.cbegin() + 1000);
        runTask(f.prompts->setPromptsDeletedAt([&](const model::PromptEntry &p) { return trashed.contains(p.id); },
                                               DateTime::fromMillis(1738411200000, true)));
        QVERIFY(f.waitPrompts([](const PromptListState &s) {
            return std::count_if(s.prompts.cbegin(), s.prompts.cend(),
                                 [](const model::PromptEntry &p) { return p.whenDeleted.has_value(); })
                   == 1000;
        }));
        QCOMPARE(statesAtCommit, 0);
        QCOMPARE(states.size(), 1);
        QCOMPARE(promptIds(states.front()).size(), ids.size());
        QVERIFY(states.front().loaded);
    }

    // Held (as the app holds them for its first frames), the pages after the
    // first screen's rows wait: until they are let go, or for at most the limit.
    void heldPagesWait_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("let go") << true;
        QTest::newRow("at the limit") << false;
    }
    void heldPagesWait()
    {
        QFETCH(bool, released);
        const QStringList ids = f.seedLargeLibrary(true, ownerFor(true), libraryRows(), kCategories);
        startProviders();
        f.prompts->holdPages(released ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(1500));
        QVERIFY(QTest::qWaitFor([&] { return f.prompts->pagesWaiting(); }, kWaitMs));
        QTest::qWait(100);
        QVERIFY(!f.prompts->state().loaded);
        QCOMPARE(promptIds(f.prompts->state()), firstState(ids));
        if (released)
            f.prompts->releasePages();
        QVERIFY(f.waitLoaded());
        QCOMPARE(promptIds(f.prompts->state()), ids);
    }

    // A commit that lands while a large list is read again starts the reading
    // over: the whole list delivered after it holds that commit too, also for
    // a row of a page read before it. (Pages of two rows, so that the reading
    // again takes many turns.)
    void aCommitWhileReadingAgainStartsOver_data() { addTables(); }
    void aCommitWhileReadingAgainStartsOver()
    {
        QFETCH(bool, local);
        const QString owner = ownerFor(local);
        const QStringList ids = f.seedLargeLibrary(local, owner, libraryRows(), kCategories);
        PromptRepository repo(*f.db);
        WatchQuery *watch = local ? repo.watchLocalPrompts(owner, this) : repo.watchSyncedPrompts(owner, this);
        PagedRead paging = *watch->paging();
        paging.pageRows = 2;
        watch->setPaging(paging);
        bool whole = false;
        SqlRows lastWhole;
        // The pages told since the last first one are the whole result that follows them.
        QStringList pageIds;
        std::optional<bool> pagesMakeTheWhole;
        connect(watch, &WatchQuery::pageRead, this, [&](const SqlRows &, bool last) { whole = whole || last; });
        connect(watch, &WatchQuery::pageReadAgain, this, [&](const SqlRows &rows, bool first) {
            if (first)
                pageIds.clear();
            for (const SqlRow &r : rows)
                pageIds << readIdColumn(r);
        });
        connect(watch, &WatchQuery::updated, this, [&](const SqlRows &rows) {
            lastWhole = rows;
            whole = true;
            if (watch->deliversReadAgain()) {
                QStringList wholeIds;
                for (const SqlRow &r : rows)
                    wholeIds << readIdColumn(r);
                pagesMakeTheWhole = wholeIds == pageIds;
            }
        });
        watch->start();
        QVERIFY(QTest::qWaitFor([&] { return whole; }, kWaitMs));
        const DateTime at = DateTime::fromMillis(1738411200000, true);
        runTask(repo.trashPromptRows(local, ids.mid(0, 1000), at, QStringLiteral("dev")));
        QVERIFY(QTest::qWaitFor([&] { return watch->isReadingAgain(); }, kWaitMs));
        // A turn of reading again: the first pages are read before the edit.
        QTest::qWait(1);
        // Runs after the watch has heard of the edit's commit.
        std::optional<bool> editWhileReadingAgain;
        connect(f.db.get(), &AppDatabase::changesCommitted, this, [&] {
            if (!editWhileReadingAgain)
                editWhileReadingAgain = watch->isReadingAgain();
        });
        Batch edit;
        edit.add(Statement{QStringLiteral("UPDATE \"%1\" SET title = ? WHERE id = ?").arg(table(local)),
                           {QStringLiteral("Edited meanwhile"), ids.front()}});
        runTask(f.db->run(std::move(edit)));
        QVERIFY(QTest::qWaitFor([&] { return editWhileReadingAgain.has_value() && !watch->isReadingAgain(); },
                                kWaitMs));
        if (!*editWhileReadingAgain)
            QSKIP("the reading again ended before the edit's commit");
        const auto first = std::find_if(lastWhole.cbegin(), lastWhole.cend(),
                                        [&](const SqlRow &r) { return readIdColumn(r) == ids.front(); });
        QVERIFY(first != lastWhole.cend());
        QCOMPARE(first->value(u"title").toText(), QStringLiteral("Edited meanwhile"));
        QCOMPARE(lastWhole.size(), ids.size());
        QCOMPARE(pagesMakeTheWhole, std::optional<bool>(true));
    }

    // An edit written right after a large commit, while the list may be read
    // again: the list that follows holds both.
    void anEditRightAfterALargeCommitIsShown_data() { addTables(); }
    void anEditRightAfterALargeCommitIsShown()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        startProviders();
        QVERIFY(f.waitLoaded());
        bool editing = false;
        connect(f.db.get(), &AppDatabase::changesCommitted, this, [&] {
            if (std::exchange(editing, true))
                return;
            detachTask(QStringLiteral("edit while reading again"),
                       [](AppDatabase *db, QString sql, QString id) -> QCoro::Task<void> {
                           Batch batch;
                           batch.add(Statement{sql, {QStringLiteral("Edited meanwhile"), id}});
                           co_await db->run(std::move(batch));
                       }(f.db.get(), QStringLiteral("UPDATE \"%1\" SET title = ? WHERE id = ?").arg(table(local)),
                         ids.front()));
        });
        runTask(f.prompts->setPromptsDeletedAt([](const model::PromptEntry &) { return true; },
                                               DateTime::fromMillis(1738411200000, true)));
        QVERIFY(f.waitPrompts([&](const PromptListState &s) {
            return s.prompts.size() == ids.size()
                   && std::all_of(s.prompts.cbegin(), s.prompts.cend(),
                                  [](const model::PromptEntry &p) { return p.whenDeleted.has_value(); })
                   && std::any_of(s.prompts.cbegin(), s.prompts.cend(), [&](const model::PromptEntry &p) {
                          return p.id == ids.front() && p.title == QLatin1String("Edited meanwhile");
                      });
        }));
    }

    // While the pages come: an edit of a row not read yet stays out of the
    // rows read until its page brings it as it is now; a read row moved
    // beyond them leaves them, comes once at its new place, and keeps its
    // collapsed card (it is not gone). A row the screen shows beyond the
    // rows read shows an edit at once, and one moved away leaves the screen
    // until its page brings it.
    void changesDuringPaging_data() { addTables(); }
    void changesDuringPaging()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        const QString farId = ids.back();
        const QString movedId = ids.at(3);
        const QStringList screen = firstCategoryScreen(ids);
        const QString screenEdited = screen.at(40);
        const QString screenMoved = screen.at(41);
        QVERIFY(!ids.mid(0, kFirstScreenRows).contains(screenEdited));
        saveCollapsedPromptIds(*f.prefs, OrderedIdSet({movedId}));
        startProviders();
        PromptListState during;
        bool wasPaging = false;
        atFirstScreen([&] {
            const QString t = table(local);
            // Known already: the rows read so far are found by id as the pages and the changes come.
            QVERIFY(f.prompts->knownSortOrder(ids.front()));
            f.sync->pool().writeTransactionBlocking([&](SqliteConnection &c) {
                c.execute(QStringLiteral("UPDATE \"%1\" SET title = 'edited far' WHERE id = ?").arg(t), {farId});
                c.execute(QStringLiteral("UPDATE \"%1\" SET sort_order = 1e9 WHERE id = ?").arg(t), {movedId});
                c.execute(QStringLiteral("UPDATE \"%1\" SET title = 'edited on screen' WHERE id = ?").arg(t),
                          {screenEdited});
                c.execute(QStringLiteral("UPDATE \"%1\" SET sort_order = 2e9 WHERE id = ?").arg(t), {screenMoved});
            });
            wasPaging = f.prompts->readingPages();
            // The commit notice now, while the pages are still to come.
            TableChanges changes;
            changes.tables = {t};
            changes.rowIds.insert(t, {farId, movedId, screenEdited, screenMoved});
            emit f.db->changesCommitted(changes);
            during = f.prompts->state();
        });
        QVERIFY(f.waitPrompts([&](const PromptListState &s) {
            const auto far = std::find_if(s.prompts.cbegin(), s.prompts.cend(),
                                          [&](const model::PromptEntry &p) { return p.id == farId; });
            return s.loaded && far != s.prompts.cend() && far->title == QStringLiteral("edited far");
        }));
        QVERIFY(wasPaging);
        QVERIFY(!during.loaded);
        const QStringList read = promptIds(during);
        QVERIFY(!read.contains(farId));
        QVERIFY(!read.contains(movedId));
        QVERIFY(!read.contains(screenMoved));
        QCOMPARE(read.size(), firstState(ids).size() - 2);
        const auto edited = std::find_if(during.prompts.cbegin(), during.prompts.cend(),
                                         [&](const model::PromptEntry &p) { return p.id == screenEdited; });
        QVERIFY(edited != during.prompts.cend());
        QCOMPARE(edited->title, QStringLiteral("edited on screen"));
        QStringList expected = ids;
        expected.removeAll(movedId);
        expected.removeAll(screenMoved);
        expected << movedId << screenMoved;
        QCOMPARE(promptIds(f.prompts->state()), expected);
        QVERIFY(f.prompts->collapsedPromptIds().contains(movedId));
        // Each row's sort order is known as stored, the moved ones' too, and a new prompt goes beyond them;
        // so too once a row of the whole list moved to its top.
        const auto knownAsStored = [&](double highest) {
            double lowest = 0;
            for (const SqlRow &row :
                 f.sync->pool().read(QStringLiteral("SELECT id, sort_order FROM \"%1\"").arg(table(local)))) {
                const double stored = row.at(1).toReal().value_or(-1);
                QCOMPARE(f.prompts->knownSortOrder(row.at(0).toText()), std::optional<double>(stored));
                lowest = std::min(lowest, stored);
            }
            QVERIFY(!f.prompts->knownSortOrder(QStringLiteral("never-listed")));
            QCOMPARE(f.prompts->nextSortOrder(false), highest + 1);
            QCOMPARE(f.prompts->nextSortOrder(true), lowest - 1);
        };
        knownAsStored(2e9);
        if (QTest::currentTestFailed())
            return;
        const QString toTop = ids.at(5);
        f.sync->pool().writeTransactionBlocking([&](SqliteConnection &c) {
            c.execute(QStringLiteral("UPDATE \"%1\" SET sort_order = -5e9 WHERE id = ?").arg(table(local)), {toTop});
        });
        TableChanges changes;
        changes.tables = {table(local)};
        changes.rowIds.insert(table(local), {toTop});
        emit f.db->changesCommitted(changes);
        QVERIFY(f.waitPrompts([&](const PromptListState &s) { return promptIds(s).value(0) == toTop; }));
        knownAsStored(2e9);
    }

    // A whole list holds each id and each category's id once: the collapsed
    // ids read from the preferences take the list's texts of the same ids,
    // and the rows of a category share its id's text. Its bodies are not
    // held at all, only found again.
    void idsOfTheWholeListAreHeldOnce_data() { addTables(); }
    void idsOfTheWholeListAreHeldOnce()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        const QString gone = QStringLiteral("no-longer-listed");
        saveCollapsedPromptIds(*f.prefs, OrderedIdSet(QStringList(ids) << gone));
        startProviders();
        QVERIFY(f.waitLoaded());
        const PromptListState &s = f.prompts->state();
        QCOMPARE(s.prompts.size(), ids.size());
        QHash<QString, const QChar *> listed;
        QSet<const QChar *> categoryTexts;
        for (const model::PromptEntry &p : s.prompts) {
            listed.insert(p.id, p.id.constData());
            categoryTexts.insert(p.categoryId.constData());
        }
        const QStringList collapsed = f.prompts->collapsedPromptIds().toList();
        QCOMPARE(collapsed, QStringList(ids) << gone);
        for (const QString &id : collapsed)
            if (id != gone)
                QVERIFY2(listed.value(id) == id.constData(), qPrintable(id));
        for (const QString &id : f.prompts->collapsedPromptIds().toSet())
            if (id != gone)
                QVERIFY2(listed.value(id) == id.constData(), qPrintable(id));
        QVERIFY(f.prompts->collapsedPromptIds().contains(gone));
        QVERIFY(s.collapsedIds.contains(ids.back()));
        // One text per category and page read at most, not one per row.
        QVERIFY2(categoryTexts.size() <= kCategories * (ids.size() / kFirstScreenRows + 1),
                 qPrintable(QString::number(categoryTexts.size())));
        QVERIFY(categoryTexts.size() < ids.size() / 4);
        // The bodies stay in the database: a record holds a reference of a few dozen bytes for its body, which
        // reads back the stored text, alone or with the others in one go.
        qsizetype characters = 0, held = 0;
        QList<CompactText> bodies;
        for (const model::PromptEntry &p : s.prompts) {
            QVERIFY(p.prompt.isKeptElsewhere());
            characters += p.prompt.size();
            held += p.prompt.heldBytes();
            bodies.append(p.prompt);
        }
        QVERIFY2(held * 8 < characters, qPrintable(QStringLiteral("%1 of %2").arg(held).arg(characters)));
        QHash<QString, QString> stored;
        for (const SqlRow &row : f.sync->pool().read(QStringLiteral("SELECT id, prompt FROM \"%1\"").arg(table(local))))
            stored.insert(row.at(0).toText(), row.at(1).toText());
        CompactText::readEach(bodies);
        for (qsizetype i = 0; i < bodies.size(); ++i) {
            const model::PromptEntry &p = s.prompts.at(i);
            QVERIFY(!bodies.at(i).isKeptElsewhere());
            QCOMPARE(bodies.at(i).toString(), stored.value(p.id));
            QCOMPARE(bodies.at(i).size(), p.prompt.size());
            QVERIFY(bodies.at(i) == p.prompt);
        }
        for (const qsizetype i : {qsizetype(0), bodies.size() / 2, bodies.size() - 1})
            QCOMPARE(s.prompts.at(i).prompt.toString(), stored.value(s.prompts.at(i).id));
        // Read from a few threads at once (as a search's texts are made), each read on a connection of its own.
        constexpr int kThreads = 4;
        std::vector<QList<CompactText>> parts(kThreads);
        for (qsizetype i = 0; i < s.prompts.size(); ++i)
            parts[size_t(i % kThreads)].append(s.prompts.at(i).prompt);
        std::vector<std::thread> readers;
        for (QList<CompactText> &part : parts)
            readers.emplace_back([&part] { CompactText::readEach(part); });
        for (std::thread &reader : readers)
            reader.join();
        for (qsizetype i = 0; i < s.prompts.size(); ++i) {
            const CompactText &read = parts[size_t(i % kThreads)].at(i / kThreads);
            QVERIFY(!read.isKeptElsewhere());
            QCOMPARE(read.toString(), stored.value(s.prompts.at(i).id));
        }
    }

    // A record of the list writes its body back as stored although it holds only a reference to it; one
    // whose row was deleted meanwhile, so that its body can no longer be read, is refused rather than
    // written with no body.
    void listRecordsWriteTheirBodiesBack_data() { addTables(); }
    void listRecordsWriteTheirBodiesBack()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        startProviders();
        QVERIFY(f.waitLoaded());
        const auto storedBody = [&](const QString &id) {
            const SqlRows rows = f.sync->pool().read(
                QStringLiteral("SELECT title, prompt FROM \"%1\" WHERE id = ?").arg(table(local)), {id});
            return rows.isEmpty() ? QStringList() : QStringList{rows.at(0).at(0).toText(), rows.at(0).at(1).toText()};
        };
        const QList<model::PromptEntry> &listed = f.prompts->state().prompts;
        model::PromptEntry renamed = listed.at(listed.size() / 2);
        QVERIFY(renamed.prompt.isKeptElsewhere());
        const QString body = storedBody(renamed.id).value(1);
        QVERIFY(!body.isEmpty());
        renamed.title = QStringLiteral("Renamed from the list");
        runTask(f.prompts->upsertPrompts({renamed}, false, false));
        QCOMPARE(storedBody(renamed.id), (QStringList{renamed.title, body}));

        model::PromptEntry gone = listed.at(listed.size() / 3);
        gone.title = QStringLiteral("Renamed after it went");
        f.sync->pool().writeTransactionBlocking([&](SqliteConnection &c) {
            c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE id = ?").arg(table(local)), {gone.id});
        });
        QVERIFY(gone.prompt.toString().isNull());
        QVERIFY(thrownMessage([&] { runTask(f.prompts->upsertPrompts({gone}, false, false)); })
                    .contains(QLatin1String("prompt")));
        QCOMPARE(storedBody(gone.id), QStringList());
    }

    // A commit that names no rows starts the reading over; when the rows
    // left are fewer than a first screen, that whole result ends the pages:
    // the list is loaded and a command that waited for it goes on.
    void readingOverEndsWithFewRows_data() { addTables(); }
    void readingOverEndsWithFewRows()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), libraryRows(), kCategories);
        startProviders();
        auto done = std::make_shared<bool>(false);
        atFirstScreen([&] {
            const QString t = table(local);
            // Leaves the first row of each category (sort order 0).
            f.sync->pool().writeTransactionBlocking([&](SqliteConnection &c) {
                c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE sort_order >= 1").arg(t));
            });
            detachTask(QStringLiteral("trash all"),
                       [](PromptsProvider *p, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
                           auto trash = p->setPromptsDeletedAt([](const model::PromptEntry &) { return true; },
                                                               DateTime::fromMillis(1738411200000, true));
                           co_await std::move(trash);
                           *flag = true;
                       }(f.prompts.get(), done));
            TableChanges changes;
            changes.tables = {t};
            emit f.db->changesCommitted(changes);
        });
        QVERIFY(QTest::qWaitFor([&] { return *done; }, kWaitMs));
        QVERIFY(f.waitPrompts([&](const PromptListState &s) { return s.prompts.size() == kCategories; }));
        QCOMPARE(promptIds(f.prompts->state()), ids.mid(0, kCategories));
        QVERIFY(!f.prompts->readingPages());
        QCOMPARE(f.count(table(local), QStringLiteral("deleted_at IS NOT NULL")), qint64(kCategories));
    }
};

QTEST_GUILESS_MAIN(TestListPaging)
#include "tst_listpaging.moc"
