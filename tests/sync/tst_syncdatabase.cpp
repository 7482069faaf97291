/*
 * Tests the sync database on real files in a temporary folder, from opening to the notices that
 * follow a commit. A test that needs a database creates it on its own file name, waits for
 * initialisation and only then uses the pool, the upload queue figures or the hub. Writes run as
 * tasks inside a pool transaction; the test waits in runTask and then looks at rows, queue or
 * recorded signals. The hub reports a commit in two forms: raw notices carry the storage tables,
 * mapped ones the view names.
 */
#include "core/log.h"
#include "sync/syncdatabase.h"
#include "sync/syncextension.h"
#include "testsupport.h"

#include <QSignalSpy>

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table first, and
// the slot of the same name without the suffix then runs once per row of it.
class TestSyncDatabase final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder lives as long as the test object and is shared by its tests, so a test needs a
    // file name of its own to start from an empty database.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void opensWithTheCoreAndTheSchema()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("open.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        QVERIFY(db->isInitialized());

        // The app's tables are views, so they are looked up by that type. ORDER BY gives the names
        // a fixed order, which the list comparison needs.
        const SqlRows views = db->pool().read(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
        QStringList names;
        for (const SqlRow &r : views)
            names << r.at(0).toText();
        QCOMPARE(names, (QStringList{QStringLiteral("prompt_categories"), QStringLiteral("prompt_categories_local"),
                                     QStringLiteral("prompt_entries"), QStringLiteral("prompt_entries_local")}));

        // WAL is a property of the file, while the next two settings belong to a single connection
        // and have to be set again whenever one is opened. The timeout is in milliseconds, so
        // 30000 is half a minute.
        QCOMPARE(db->pool().readOne(QStringLiteral("PRAGMA journal_mode"))->at(0).toText(), QStringLiteral("wal"));
        QCOMPARE(db->pool().readOne(QStringLiteral("PRAGMA busy_timeout"))->at(0).toInteger(), 30000);
        // With recursive triggers on, SQLite also fires delete triggers for rows that a REPLACE
        // conflict removes.
        QCOMPARE(db->pool().readOne(QStringLiteral("PRAGMA recursive_triggers"))->at(0).toInteger(), 1);

        const SyncStatus status = db->connectionManager()->currentStatus();
        QVERIFY(!status.connected && !status.connecting);
        // The flag has three states: a new database reports a known false, not the unset value.
        QCOMPARE(status.hasSynced, std::optional<bool>(false));
        QVERIFY(!db->clientId().isEmpty());
    }

    // Synced tables queue one upload entry per written row; local-only ones
    // never do.
    void syncedWritesQueueUploadsAndLocalOnesDoNot()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("crud.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        // The table name is filled in as text because SQL parameters can't stand for identifiers.
        // The same id p1 goes into both tables without a conflict, as each keeps its own rows.
        const QString insert = QStringLiteral(
            "INSERT INTO %1 (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, sort_order) "
            "VALUES ('p1', 'u', 'p1', 'c', 'Title', 'Body', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)");
        // The local table is written first, so the count of 0 shows that this write queued
        // nothing; the same row in the synced table then takes it to 1.
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) { c.execute(insert.arg(QStringLiteral("prompt_entries_local"))); }));
        QCOMPARE(db->uploadQueueStats().count, 0);
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) { c.execute(insert.arg(QStringLiteral("prompt_entries"))); }));
        const UploadQueueStats stats = db->uploadQueueStats();
        QCOMPARE(stats.count, 1);
        // The cast makes length count bytes instead of characters. The queue holds one entry here,
        // so the length of that entry must equal the whole reported size.
        const auto data = db->pool().readOne(QStringLiteral("SELECT length(CAST(data AS BLOB)) FROM ps_crud"));
        QCOMPARE(stats.size, data->at(0).toInteger().value());
    }

    void hasRowTellsWhetherAQueryGivesARow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::newRow("present") << QStringLiteral("p1") << true;
        QTest::newRow("absent") << QStringLiteral("p2") << false;
    }
    void hasRowTellsWhetherAQueryGivesARow()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        // The id is part of the file name so that the two data rows get separate databases; in a
        // shared one the second run would insert p1 again.
        auto db = SyncDatabase::create(path(QStringLiteral("hasrow-%1.db").arg(id)), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        // Starts as the opposite of the expected value, so the comparison fails if the lambda
        // never assigns it.
        bool result = !found;
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_entries_local (id, user_id, origin_id, category_id, "
                                     "title, prompt, created_at, updated_at, sort_order) VALUES ('p1', 'u', 'p1', 'c', "
                                     "'T', 'B', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)"));
            // Runs in the same transaction as the insert, so it sees the row before the commit.
            // For p2 the query is valid but yields nothing, which must give false.
            result = c.hasRow(QStringLiteral("SELECT 1 FROM prompt_entries_local WHERE id = ?"), {id});
        }));
        QCOMPARE(result, found);
        // A statement that fails to prepare is an error, never "no row".
        QVERIFY_THROWS_EXCEPTION(SqliteException, runTask(db->pool().writeTransaction([](SqliteConnection &c) {
            // The exception leaves the lambda, passes through the write task and is thrown again
            // by runTask.
            c.hasRow(QStringLiteral("SELECT 1 FROM no_such_table"));
        })));
    }

    // Equal texts of a result share one string: down a column (one user's id
    // in every row) and across a row (an origin that is the row's own id);
    // other texts stay as they were read.
    void equalTextsOfAResultShareTheirData()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("shared-texts.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        SqlRows rows;
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            // Row index k holds i = k + 1, from 1 to 3000. The texts are computed by expressions,
            // so equal ones are produced anew for each row and can share data only if the reading
            // code joins them.
            rows = c.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                          "SELECT 'user-' || 7 AS user_id, 'p' || i AS id, 'p' || i AS origin_id, "
                                          "'Body ' || i AS prompt, 'c' || (i % 20) AS category_id, '' AS empty FROM n"));
        }));
        QCOMPARE(rows.size(), 3000);
        // Holding this copy keeps the string data alive, so its address stays a valid reference
        // for all the rows below.
        const QString user = rows.front().value(u"user_id").text();
        for (const SqlRow &row : std::as_const(rows)) {
            QCOMPARE(row.value(u"user_id").text(), QStringLiteral("user-7"));
            // Compares addresses, not contents: equal text in separate buffers would pass the
            // check above but fail here.
            QVERIFY(row.value(u"user_id").text().constData() == user.constData());
            QCOMPARE(row.value(u"origin_id").text(), row.value(u"id").text());
            QVERIFY(row.value(u"origin_id").text().constData() == row.value(u"id").text().constData());
        }
        // A column of a few distinct texts holds each once, in whatever order they come.
        QCOMPARE(rows.at(2999).value(u"category_id").text(), rows.at(19).value(u"category_id").text());
        // Index 2999 is i = 3000 and index 19 is i = 20; both leave 0 when divided by 20 and give
        // c0, though they lie far apart.
        QVERIFY(rows.at(2999).value(u"category_id").text().constData()
                == rows.at(19).value(u"category_id").text().constData());
        // Index 2998 is i = 2999, which leaves 19 and gives c19, so neighbouring rows with
        // different texts must not share.
        QVERIFY(rows.at(2999).value(u"category_id").text().constData()
                != rows.at(2998).value(u"category_id").text().constData());
        // Index 41 is i = 42. The prompts are all different, so this also guards against a text
        // being swapped for another row's.
        QCOMPARE(rows.at(41).value(u"prompt").text(), QStringLiteral("Body 42"));
        QVERIFY(rows.at(41).value(u"prompt").text().constData() != rows.at(42).value(u"prompt").text().constData());
    }

    // One insert through a view touches the view's data table and the upload queue. The mapped
    // notice must name only the view, while the raw one shows both underlying tables.
    void commitsReachTheHubWithAppTableNames()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("hub.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        // The spies must exist before the write, as they record only signals sent after their
        // creation.
        QSignalSpy mapped(&db->hub(), &UpdateHub::mappedNotice);
        QSignalSpy raw(&db->hub(), &UpdateHub::rawNotice);
        runTask(db->pool().writeTransaction([](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_categories (id, user_id, origin_id, name, color, icon, created_at, "
                                     "updated_at, sort_order) VALUES ('c1', 'u', 'c1', 'N', 1, 2, 'x', 'x', 0)"));
        }));
        // The wait runs the event loop and counts only signals that arrive during it, so the
        // mapped notice has to come after runTask returns.
        QVERIFY(mapped.wait(1000));
        QCOMPARE(mapped.first().first().value<UpdateNotification>().tables(), QSet<QString>{QStringLiteral("prompt_categories")});
        const QSet<QString> rawTables = raw.last().first().value<UpdateNotification>().tables();
        QVERIFY(rawTables.contains(QStringLiteral("ps_data__prompt_categories")));
        QVERIFY(rawTables.contains(QStringLiteral("ps_crud")));
    }

    // The rows a commit wrote through the views, by id: inserted, updated
    // and deleted ones; a rolled-back transaction names none of its rows,
    // and the core's own queue table is named whole.
    void commitsNameTheirRows()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("rows.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        const QString insert = QStringLiteral(
            "INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, "
            "sort_order) VALUES (?, 'u', ?, 'c', 'T', 'B', 'x', 'x', 0)");
        QSignalSpy mapped(&db->hub(), &UpdateHub::mappedNotice);
        QSignalSpy raw(&db->hub(), &UpdateHub::rawNotice);
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute(insert, {"p1", "p1"});
            c.execute(insert, {"p2", "p2"});
            c.execute(insert, {"p3", "p3"});
        }));
        // The notice of the setup commit is awaited before the spies are cleared; otherwise it
        // could arrive later and be taken for the notice under test.
        QVERIFY(mapped.wait(1000));
        mapped.clear();
        raw.clear();
        try {
            runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
                // p3 is touched only here after the setup. If the rollback left its row ids
                // behind, p3 would turn up in the next commit's notice.
                c.execute(QStringLiteral("UPDATE prompt_entries SET title = 'gone' WHERE id = 'p3'"));
                throw std::runtime_error("rolled back");
            }));
        } catch (const std::exception &) {
        }
        // One insert, one update and one delete on three different ids, so each kind of change can
        // be told apart in the result.
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute(insert, {"p4", "p4"});
            c.execute(QStringLiteral("UPDATE prompt_entries SET title = 'E' WHERE id = 'p1'"));
            c.execute(QStringLiteral("DELETE FROM prompt_entries WHERE id = 'p2'"));
        }));
        QVERIFY(mapped.wait(1000));
        // Exactly one notice since the clear: the commit sends one and the rolled-back transaction
        // sends none.
        QCOMPARE(mapped.size(), 1);
        const UpdateNotification notice = mapped.first().first().value<UpdateNotification>();
        QCOMPARE(notice.tables(), QSet<QString>{QStringLiteral("prompt_entries")});
        QVERIFY(notice.changes().rowIdsOf(QStringLiteral("prompt_entries")));
        // The deleted p2 is named although its row is gone, and p3 is missing because its update
        // was rolled back.
        QCOMPARE(*notice.changes().rowIdsOf(QStringLiteral("prompt_entries")), QSet<QString>({"p1", "p2", "p4"}));
        const UpdateNotification rawNotice = raw.last().first().value<UpdateNotification>();
        QVERIFY(rawNotice.tables().contains(QStringLiteral("ps_crud")));
        // A table listed without row ids counts as changed as a whole.
        QVERIFY(!rawNotice.changes().rowIdsOf(QStringLiteral("ps_crud")));
    }

    // What a commit knows about its tables ends with it: a table written
    // whole by one commit has its rows named again in the next.
    void aTableWholeInOneCommitHasRowIdsInTheNext()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("whole.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        const QString insert = QStringLiteral(
            "INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, "
            "sort_order) VALUES (?, 'u', ?, 'c', 'T', 'B', 'x', 'x', 0)");
        QSignalSpy mapped(&db->hub(), &UpdateHub::mappedNotice);
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            // The <= writes one row more than the limit: for a limit of N the ids run from w0 to
            // wN, which is N + 1 rows. That pushes the table from named rows to being reported
            // whole.
            for (int i = 0; i <= int(TableChanges::kMaxRowIds); ++i)
                c.execute(insert, {QStringLiteral("w%1").arg(i), QStringLiteral("w%1").arg(i)});
        }));
        QVERIFY(mapped.wait(1000));
        QVERIFY(
            !mapped.last().first().value<UpdateNotification>().changes().rowIdsOf(QStringLiteral("prompt_entries")));
        mapped.clear();
        runTask(db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute(insert, {"n1", "n1"});
            // w7 comes from the first commit, so the limit must be at least 7 for this update to
            // hit a row.
            c.execute(QStringLiteral("UPDATE prompt_entries SET title = 'E' WHERE id = 'w7'"));
        }));
        QVERIFY(mapped.wait(1000));
        const UpdateNotification notice = mapped.last().first().value<UpdateNotification>();
        QVERIFY(notice.changes().rowIdsOf(QStringLiteral("prompt_entries")));
        QCOMPARE(*notice.changes().rowIdsOf(QStringLiteral("prompt_entries")), QSet<QString>({"n1", "w7"}));
    }

    // The first object must still be alive when the second is created, since the warning is about
    // two at once on one path. Opening goes on regardless, which the second wait proves.
    void aSecondObjectOnThePathWarnsAndStillOpens()
    {
        QStringList lines;
        const int sub = logging::onRecord([&](const logging::LogRecord &r) { lines << r.message; });
        const QString p = path(QStringLiteral("twice.db"));
        auto first = SyncDatabase::create(p, logging::logger(QStringLiteral("PowerSync")));
        runTask(first->waitForInit());
        // A single object must not warn, so the one line counted at the end can come only from the
        // second.
        QVERIFY(lines.filter(QStringLiteral("Multiple instances")).isEmpty());
        auto second = SyncDatabase::create(p, logging::logger(QStringLiteral("PowerSync")));
        runTask(second->waitForInit());
        logging::unsubscribe(sub);
        QCOMPARE(lines.filter(QStringLiteral("Multiple instances for the same database have been detected")).size(), 1);
    }

    void extensionVersions_data()
    {
        // An empty error means the version is accepted; otherwise the column holds the expected
        // start of the message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // For versions that parse but lie outside the range. The lower bound is included and the
        // upper one is not, so 0.4.13 passes and 1.0.0 fails.
        const QString range = QStringLiteral("Unsupported powersync extension version. This version of the PowerSync SDK "
                                             "needs >=0.4.13 <1.0.0, but detected version %1.");
        // For texts that do not give three numeric parts. Text after a slash is ignored, but a
        // suffix attached to the patch number makes it unreadable.
        const QString unparsable = QStringLiteral("Unsupported powersync extension version. Need >=0.2.0 <1.0.0, got: %1");
        QTest::newRow("lowest accepted") << "0.4.13" << "";
        QTest::newRow("highest accepted") << "0.9.99" << "";
        QTest::newRow("suffix after slash") << "0.5.3/abcdef" << "";
        QTest::newRow("just too old") << "0.4.12" << range.arg(QStringLiteral("0.4.12"));
        QTest::newRow("next major") << "1.0.0" << range.arg(QStringLiteral("1.0.0"));
        QTest::newRow("two parts") << "0.4" << unparsable.arg(QStringLiteral("0.4"));
        QTest::newRow("suffix in patch") << "0.4.13-dev" << unparsable.arg(QStringLiteral("0.4.13-dev"));
    }
    void extensionVersions()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Parsing and range check share one lambda, so an error from either step is caught. The
        // message is empty when nothing was thrown.
        const QString message = thrownMessage([&] { checkExtensionVersion(parseExtensionVersion(text)); });
        if (error.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    void theRealCoreIsInRange()
    {
        auto db = SyncDatabase::create(path(QStringLiteral("version.db")), logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        // Asks the loaded extension itself. Only the leading 0. is compared, so another 0.x core
        // needs no change here.
        const QString version = db->pool().readOne(QStringLiteral("SELECT powersync_rs_version()"))->at(0).toText();
        QVERIFY2(version.startsWith(QStringLiteral("0.")), qPrintable(version));
    }
};

// Creates an application object without a GUI; the signal waits need its event loop.
QTEST_GUILESS_MAIN(TestSyncDatabase)
#include "tst_syncdatabase.moc"
