// Changed-row delivery against the real sync core: after a commit that
// names its rows, the lists re-read only those rows, and the list they
// publish is the one a full re-read gives, whatever the commit did.

#include "data/listrecords.h"
#include "data/watchquery.h"
#include "storefixture.h"

#include <QSignalSpy>

using namespace db;

namespace {

using Step = std::function<void(SqliteConnection &, const QString &user)>;

const QString kEntries = PromptEntriesLocalTable::tableName();
// The steps below name ids up to p11, so a smaller number would leave some of them without a row
// to act on.
constexpr int kSeeded = 12;

// `sql` must contain %1 for the table name; values belong in `params`, bound to the question
// marks.
void exec(SqliteConnection &c, const QString &sql, const SqlParams &params = {})
{
    c.execute(sql.arg(kEntries), params);
}

// The fixed times differ from those of the seeded rows, so on an equal sort order the time can
// decide the place before the id does.
void insertOne(SqliteConnection &c, const QString &id, const QString &user, double sortOrder,
               const QString &category = QStringLiteral("c1"))
{
    exec(c,
         QStringLiteral("INSERT INTO \"%1\" (id, user_id, origin_id, category_id, title, prompt, created_at, "
                        "updated_at, sort_order) VALUES (?, ?, ?, ?, 'New', 'Body', "
                        "'2025-02-01T00:00:00Z', '2025-02-01T00:00:00Z', ?)"),
         {id, user, id, category, sortOrder});
}

} // namespace

class TestChangedRows final : public QObject {
    Q_OBJECT

    StoreFixture f;

    // The prompt list as a full re-read of the table gives it.
    QList<model::PromptEntry> fullRead()
    {
        // Uses the same statement and row reader as the lists but runs them as a single select.
        // The expected list thus does not depend on merging changed rows.
        const Statement s = watchStatement<PromptEntriesLocalTable>(f.deviceId());
        return recordsFromRows(readDeliveredRows<PromptEntriesLocalTable>(f.db->select(s.sql, s.params)).rows);
    }
    // The provider's watches are its QObject children, and the first active one is taken. Returns
    // null if none is active, so callers check it before attaching a spy.
    WatchQuery *promptWatch()
    {
        const auto watches = f.prompts->findChildren<WatchQuery *>();
        for (WatchQuery *w : watches)
            if (w->isActive())
                return w;
        return nullptr;
    }

private slots:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    void listMatchesAFullRead_data()
    {
        // Each data row carries its commit as a function, run later inside a transaction. The
        // second column says which signal must report it: rowsChanged when true, updated when
        // false.
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("changedRowsOnly");
        QTest::newRow("edit a title") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET title = 'Edited' WHERE id = 'p5'"));
        }) << true;
        QTest::newRow("insert at the end") << Step([](SqliteConnection &c, const QString &user) {
            insertOne(c, QStringLiteral("new-end"), user, 100);
        }) << true;
        // 4.5 falls between p4 and p5, so the new row must be placed without any other row
        // changing.
        QTest::newRow("insert between two") << Step([](SqliteConnection &c, const QString &user) {
            insertOne(c, QStringLiteral("new-mid"), user, 4.5);
        }) << true;
        // Both p3 and the new row have sort order 3, so the place of the new one depends on the
        // later sort keys.
        QTest::newRow("insert on a tie, ordered by time then id") << Step([](SqliteConnection &c, const QString &user) {
            insertOne(c, QStringLiteral("p3-a"), user, 3);
        }) << true;
        QTest::newRow("delete") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("DELETE FROM \"%1\" WHERE id = 'p7'"));
        }) << true;
        QTest::newRow("move to the top") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET sort_order = -1 WHERE id = 'p9'"));
        }) << true;
        QTest::newRow("move to another category") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET category_id = 'c2' WHERE id = 'p2'"));
        }) << true;
        QTest::newRow("to the trash") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET deleted_at = '2025-03-01T00:00:00Z' WHERE id = 'p4'"));
        }) << true;
        // An update of the row, but a removal for the list: p1 no longer belongs to the user whose
        // rows are read.
        QTest::newRow("handed to another user") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET user_id = 'someone-else' WHERE id = 'p1'"));
        }) << true;
        // The row is named by the commit but belongs to someone else, so it must not slip in near
        // p2, whose sort order it shares.
        QTest::newRow("another user's row") << Step([](SqliteConnection &c, const QString &) {
            insertOne(c, QStringLiteral("foreign"), QStringLiteral("someone-else"), 2);
        }) << true;
        // Several moves at once: p0 and p8 trade places, p11 leaves, and the new row lands at 6.5,
        // between p6 and p7. Placing rows one at a time against the old order could go wrong here.
        QTest::newRow("swap two, insert one, delete one in one commit") << Step([](SqliteConnection &c,
                                                                                   const QString &user) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET sort_order = 8 WHERE id = 'p0'"));
            exec(c, QStringLiteral("UPDATE \"%1\" SET sort_order = 0 WHERE id = 'p8'"));
            exec(c, QStringLiteral("DELETE FROM \"%1\" WHERE id = 'p11'"));
            insertOne(c, QStringLiteral("new"), user, 6.5, QStringLiteral("c3"));
        }) << true;
        // Makes the creation time unreadable; the second commit of the test repairs it, so the row
        // is followed in both directions.
        QTest::newRow("an unreadable row comes and goes") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("UPDATE \"%1\" SET created_at = 'not a time' WHERE id = 'p6'"));
        }) << true;
        // One row more than the limit, so the commit cannot name them all and the whole list has
        // to be read again. Orders from 50 up keep the new rows behind the seeded ones.
        QTest::newRow("more rows than a commit names") << Step([](SqliteConnection &c, const QString &user) {
            for (int i = 0; i < int(TableChanges::kMaxRowIds) + 1; ++i)
                insertOne(c, QStringLiteral("bulk-%1").arg(i), user, 50 + i);
        }) << false;
        // Even without a condition the delete is expected to name its 12 rows, which leaves the
        // list empty through the changed-row path.
        QTest::newRow("the whole table at once") << Step([](SqliteConnection &c, const QString &) {
            exec(c, QStringLiteral("DELETE FROM \"%1\""));
        }) << true;
    }
    // The same list as a full re-read, through the changed rows where the
    // commit named few enough of them.
    void listMatchesAFullRead()
    {
        QFETCH(Step, step);
        QFETCH(bool, changedRowsOnly);
        const QString device = f.deviceId();
        for (int i = 0; i < kSeeded; ++i)
            f.seedPrompt(true, device, QStringLiteral("p%1").arg(i), i, QStringLiteral("c%1").arg(i % 3));
        // Started after seeding, so the first load already holds the 12 rows. The spies are
        // attached later still and count only what the commits cause.
        f.startProviders();
        QCOMPARE(f.prompts->state().prompts.size(), kSeeded);
        WatchQuery *watch = promptWatch();
        QVERIFY(watch);
        QSignalSpy whole(watch, &WatchQuery::updated);
        QSignalSpy changed(watch, &WatchQuery::rowsChanged);

        // All statements of a step share one transaction and so reach the watch as one commit.
        runTask(f.db->transaction([&](SqliteConnection &c) { step(c, device); }));
        QVERIFY(QTest::qWaitFor([&] { return whole.count() + changed.count() > 0; }, kWaitMs));
        QCOMPARE(f.prompts->state().prompts, fullRead());
        // Together with the next line this demands exactly one kind of signal: a full re-read
        // beside the changed rows would give the right list but waste the work.
        QCOMPARE(changed.count() > 0, changedRowsOnly);
        QCOMPARE(whole.count() > 0, !changedRowsOnly);

        // And a second step on the list the first one left (p6 made readable again).
        whole.clear();
        // Without clearing both spies, the next wait would end at once on the signals of the first
        // step.
        changed.clear();
        runTask(f.db->transaction([&](SqliteConnection &c) {
            // Ties with p5 on sort order. The insert also ensures a change after the step that
            // empties the table, where the two updates below match no row.
            insertOne(c, QStringLiteral("later"), device, 5);
            exec(c, QStringLiteral("UPDATE \"%1\" SET created_at = '2025-01-01T00:00:00Z' WHERE id = 'p6'"));
            exec(c, QStringLiteral("UPDATE \"%1\" SET title = 'Again' WHERE id = 'p3'"));
        }));
        QVERIFY(QTest::qWaitFor([&] { return whole.count() + changed.count() > 0; }, kWaitMs));
        QCOMPARE(f.prompts->state().prompts, fullRead());
    }

    // The synced table too, where the rows also arrive as upload entries.
    void syncedListMatchesAFullRead()
    {
        // Signing in comes before the providers start, so they load the synced table; the
        // useLocal() check confirms it.
        f.signIn(StoreFixture::kUserA);
        for (int i = 0; i < kSeeded; ++i)
            f.seedPrompt(false, StoreFixture::kUserA, QStringLiteral("s%1").arg(i), i);
        f.startProviders();
        QVERIFY(!f.prompts->useLocal());
        WatchQuery *watch = promptWatch();
        QVERIFY(watch);
        QSignalSpy changed(watch, &WatchQuery::rowsChanged);
        // Position 3 is s3, as the sort orders follow the ids. Only the title changes, so the row
        // can be looked for at the same position afterwards.
        model::PromptEntry edited = f.prompts->state().prompts.at(3);
        edited.title = QStringLiteral("Edited");
        runTask(f.prompts->upsertPrompt(edited, true, true));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.at(3).title == "Edited"; }));
        // Exactly one: the row and its upload entry belong to the same edit and must not be
        // reported as two changes.
        QCOMPARE(changed.count(), 1);
        // Synced rows are read by account id, where the local list used the device id.
        const Statement s = watchStatement<PromptEntriesTable>(StoreFixture::kUserA);
        QCOMPARE(f.prompts->state().prompts,
                 recordsFromRows(readDeliveredRows<PromptEntriesTable>(f.db->select(s.sql, s.params)).rows));
    }
};

// Waiting for signals needs an event loop but no GUI.
QTEST_GUILESS_MAIN(TestChangedRows)
#include "tst_changedrows.moc"
