/*
 * Tests batches, watches and the schema check of AppDatabase against the real sync core. init()
 * gives each test function a new database file, and cleanup() closes it. The tests fill
 * companions, collect them in a batch, run it and read the rows back with plain selects. The
 * length of the upload queue shows whether a write was meant for the server, and it grows over a
 * test because nothing here empties it.
 */
#include "core/log.h"
#include "data/appdatabase.h"
#include "data/watchquery.h"
#include "data/writeprimitives.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QSignalSpy>

using namespace db;

namespace {

// Two gaps can be left on purpose: an empty id leaves the id unset, and a null sort order leaves
// that column out. upsertCases() and aRefusedInsertWritesNothing() depend on the difference
// between a missing value and a given one.
PromptEntriesCompanion entry(const QString &id, const QString &title, std::optional<double> sortOrder = 0.0)
{
    PromptEntriesCompanion c;
    if (!id.isEmpty())
        c.id = id;
    c.userId = QStringLiteral("u1");
    // The origin gets a value even without an id, so the missing id is the only gap in such a row.
    c.originId = id.isEmpty() ? QStringLiteral("o") : id;
    c.categoryId = QStringLiteral("c1");
    c.title = title;
    c.prompt = QStringLiteral("Body");
    if (sortOrder)
        c.sortOrder = *sortOrder;
    const DateTime now = nowUtc();
    return c.withTimestamps(now, now);
}

} // namespace

class TestAppDatabase final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before each test, so rows and queued uploads of one test are not found by the next.
    int m_files = 0;
    // Declared before m_db, which is built on it, so it is also destroyed after it.
    std::unique_ptr<SyncDatabase> m_sync;
    std::unique_ptr<AppDatabase> m_db;

    qint64 crudCount() { return m_sync->uploadQueueStats().count; }
    qint64 count(const QString &table)
    {
        return m_db->select(QStringLiteral("SELECT count(*) FROM ") + table).front().at(0).toInteger().value();
    }
    PromptEntry read(const QString &id)
    {
        const SqlRows rows = m_db->select(QStringLiteral("SELECT * FROM prompt_entries WHERE id = ?"), {id});
        // Reports the missing id rather than calling front() on an empty result.
        if (rows.isEmpty())
            throw AppException(QStringLiteral("no row ") + id);
        return PromptEntriesTable::readRow(rows.front());
    }

private slots:
    void init()
    {
        m_sync = SyncDatabase::create(m_dir.filePath(QStringLiteral("db%1.db").arg(++m_files)),
                                      logging::logger(QStringLiteral("PowerSync")));
        m_db = std::make_unique<AppDatabase>(*m_sync);
        runTask(m_db->ensureOpen());
    }
    void cleanup()
    {
        m_db.reset();
        m_sync.reset();
    }

    // The synced tables are views: an edit must be written once, as one
    // upload entry, not an UPDATE plus an ignored INSERT.
    void oneEditQueuesOneUpload()
    {
        Batch create;
        addUpsertStatements<PromptEntriesTable>(create, {entry(QStringLiteral("p1"), QStringLiteral("First"))});
        runTask(m_db->run(std::move(create)));
        QCOMPARE(crudCount(), 1);

        Batch edit;
        addUpsertStatements<PromptEntriesTable>(edit, {entry(QStringLiteral("p1"), QStringLiteral("Second"))});
        runTask(m_db->run(std::move(edit)));
        // One entry from the insert and one from the edit. A third would mean the edit had been
        // written twice.
        QCOMPARE(crudCount(), 2);
        QCOMPARE(read(QStringLiteral("p1")).title, QStringLiteral("Second"));

        // The same kind of write to the local table: the row is there afterwards, yet the queue
        // stays at 2.
        Batch local;
        PromptEntriesLocalCompanion l;
        l.id = QStringLiteral("l1");
        l.userId = QStringLiteral("d");
        l.originId = QStringLiteral("l1");
        l.categoryId = QStringLiteral("c");
        l.title = QStringLiteral("t");
        l.prompt = QStringLiteral("p");
        l.sortOrder = 0.0;
        local.upsert<PromptEntriesLocalTable>(l.withTimestamps(nowUtc(), nowUtc()));
        runTask(m_db->run(std::move(local)));
        QCOMPARE(crudCount(), 2);
        QCOMPARE(count(QStringLiteral("prompt_entries_local")), 1);
    }

    // Four entries in one batch end as three rows: p1 is updated, the entry without an id is
    // inserted, and p2 is inserted by its first entry and updated by its second. That last title
    // wins because the entries take effect in the order given.
    void upsertCases()
    {
        Batch seed;
        addUpsertStatements<PromptEntriesTable>(seed, {entry(QStringLiteral("p1"), QStringLiteral("Old"), 5.0)});
        runTask(m_db->run(std::move(seed)));

        Batch batch;
        addUpsertStatements<PromptEntriesTable>(batch, {
                                                           entry(QStringLiteral("p1"), QStringLiteral("Kept order"), std::nullopt),
                                                           entry(QString(), QStringLiteral("Fresh")),
                                                           entry(QStringLiteral("p2"), QStringLiteral("Twice A")),
                                                           entry(QStringLiteral("p2"), QStringLiteral("Twice B")),
                                                       });
        runTask(m_db->run(std::move(batch)));
        QCOMPARE(count(QStringLiteral("prompt_entries")), 3);
        QCOMPARE(read(QStringLiteral("p1")).title, QStringLiteral("Kept order"));
        // The second write left the sort order out, so the stored 5.0 has to survive. Writing a
        // default here would move an edited prompt in the list.
        QCOMPARE(read(QStringLiteral("p1")).sortOrder, 5.0);
        QCOMPARE(read(QStringLiteral("p2")).title, QStringLiteral("Twice B"));
        const SqlRows fresh = m_db->select(QStringLiteral("SELECT id FROM prompt_entries WHERE title = 'Fresh'"));
        QCOMPARE(fresh.size(), 1);
        // The length of a UUID in text form with hyphens: an id was made for the entry that had
        // none.
        QCOMPARE(fresh.front().at(0).toText().size(), 36);
    }

    // A new row without a required column fails the whole batch, also the
    // writes before it.
    void aRefusedInsertWritesNothing()
    {
        Batch batch;
        // "bad" has no row yet, so it would have to be inserted, and an insert needs the sort
        // order. For p1 in upsertCases() the same gap is allowed because the row already exists.
        addUpsertStatements<PromptEntriesTable>(batch, {entry(QStringLiteral("ok"), QStringLiteral("Fine")),
                                                        entry(QStringLiteral("bad"), QStringLiteral("No order"), std::nullopt)});
        const QString message = thrownMessage([&] { runTask(m_db->run(std::move(batch))); });
        QVERIFY2(message.contains(QStringLiteral("sortOrder")), qPrintable(message));
        QCOMPARE(count(QStringLiteral("prompt_entries")), 0);
        // The upload entry of the "ok" row has to disappear together with the row, or the server
        // would receive a prompt that does not exist here.
        QCOMPARE(crudCount(), 0);

        // A null title is refused earlier than a missing column: update() itself throws, before
        // anything is run, and must leave the batch without a half-added statement.
        PromptEntriesCompanion nullTitle = entry(QStringLiteral("p"), QString());
        Batch refused;
        QVERIFY(thrownMessage([&] { refused.update<PromptEntriesTable>(nullTitle, whereIdEquals(QStringLiteral("p"))); })
                    .contains(QStringLiteral("title")));
        QVERIFY(refused.isEmpty());
    }

    void sortOrdersAndTrashSelectors()
    {
        PromptCategoriesCompanion live, trashed;
        for (auto *c : {&live, &trashed}) {
            c->userId = QStringLiteral("u");
            c->name = QStringLiteral("n");
            c->color = qint64(1);
            c->icon = qint64(2);
            c->sortOrder = 0.0;
        }
        live.id = QStringLiteral("live");
        live.originId = QStringLiteral("live");
        trashed.id = QStringLiteral("gone");
        trashed.originId = QStringLiteral("gone");
        trashed.deletedAt = std::optional<DateTime>(nowUtc());
        Batch seed;
        addUpsertStatements<PromptCategoriesTable>(seed, {live.withTimestamps(nowUtc(), nowUtc()), trashed.withTimestamps(nowUtc(), nowUtc())});
        runTask(m_db->run(std::move(seed)));

        Batch restore;
        PromptCategoriesCompanion back;
        // An empty optional is a value here: it writes null into the column and so takes the row
        // out of the trash. An unassigned field would not be written.
        back.deletedAt = std::optional<DateTime>();
        // Both ids are passed, although only "gone" is in the trash.
        restore.update<PromptCategoriesTable>(back, whereIdInTrashed({QStringLiteral("live"), QStringLiteral("gone")}));
        const DateTime stamp = nowUtc();
        // "nobody" has no row. The statement may only update, so the count at the end must still
        // be 2.
        addSortOrderStatements<PromptCategoriesTable>(restore, {{QStringLiteral("live"), 2.0}, {QStringLiteral("nobody"), 9.0}},
                                                      stamp, QStringLiteral("device"));
        runTask(m_db->run(std::move(restore)));
        const SqlRows rows = m_db->select(QStringLiteral("SELECT * FROM prompt_categories ORDER BY id"));
        // Rows come sorted by id, so "gone" is first and "live" second.
        const PromptCategory gone = PromptCategoriesTable::readRow(rows[0]);
        const PromptCategory liveRow = PromptCategoriesTable::readRow(rows[1]);
        QVERIFY(!gone.deletedAt);
        QCOMPARE(liveRow.sortOrder, 2.0);
        // A new sort order also stamps the time and the device, so a reordering counts as a change
        // to the row.
        QCOMPARE(liveRow.updatedAt, stamp.toUtc());
        QCOMPARE(liveRow.lastModifiedBy, std::optional<QString>(QStringLiteral("device")));
        QCOMPARE(count(QStringLiteral("prompt_categories")), 2);
    }

    // Rows the sync core writes itself (downloads) go into its internal
    // table directly; a watch on the view must still see them.
    void aRawCoreWriteRefreshesAWatch()
    {
        WatchQuery *watch = m_db->watch(QStringLiteral("SELECT id, title FROM prompt_entries"), {},
                                        {QStringLiteral("prompt_entries")}, this);
        // Connected before start(), so that the first delivery cannot be missed. An empty table is
        // delivered too, as an update with zero rows.
        QSignalSpy updates(watch, &WatchQuery::updated);
        watch->start();
        QVERIFY(updates.wait(2000));
        QCOMPARE(updates.last().first().value<SqlRows>().size(), 0);

        // Goes past the view and the batch code: the columns are stored as one JSON text, from
        // which the view takes the title.
        runTask(m_sync->pool().writeTransaction([](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO ps_data__prompt_entries (id, data) VALUES (?, ?)"),
                      {QStringLiteral("remote"), QStringLiteral("{\"title\":\"From afar\",\"sort_order\":0}")});
        }));
        QVERIFY(updates.wait(2000));
        const SqlRows rows = updates.last().first().value<SqlRows>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front().value(u"title").toText(), QStringLiteral("From afar"));

        // A table the watch does not read leaves it alone.
        const int runs = watch->runs();
        // The condition matches no row, and the table is not the one the watch named. The short
        // wait gives an unwanted re-read time to show up in runs().
        Batch other;
        PromptEntriesLocalCompanion l;
        other.deleteWhere(PromptEntriesLocalTable::tableName(), whereIdEquals(QStringLiteral("none")));
        runTask(m_db->run(std::move(other)));
        QTest::qWait(50);
        QCOMPARE(watch->runs(), runs);
    }

    // A new file is stamped with version 3. With 7 stored, a second AppDatabase on the same file
    // has to refuse to open and name the version it found.
    void schemaVersion()
    {
        QCOMPARE(m_db->select(QStringLiteral("PRAGMA user_version")).front().at(0).toInteger(), 3);
        runTask(m_sync->pool().writeLocked(
            [](SqliteConnection &c) { c.executeScript(QStringLiteral("PRAGMA user_version = 7")); }));
        AppDatabase again(*m_sync);
        QVERIFY(thrownMessage([&] { runTask(again.ensureOpen()); }).contains(QStringLiteral("schema version 7")));
    }
};

// The watches and tasks need an event loop, so a core application is created, without a GUI.
QTEST_GUILESS_MAIN(TestAppDatabase)
#include "tst_appdatabase.moc"
