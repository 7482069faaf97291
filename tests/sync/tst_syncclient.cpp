// The sync client end to end: the local server over real HTTP on loopback
// (real PostgreSQL), the real sync core, the worker on its own thread.
// Rows written on the server reach the main thread's watch queries, local
// writes go up through the guarded procedures, and the stream recovers from
// the faults the server injects.
#include "core/log.h"
#include "data/appdatabase.h"
#include "data/watchquery.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"
#include "testbackend.h"
#include "testconnector.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QJsonArray>

namespace {
// Lets several retries fit into kSyncTimeoutMs, yet is long enough for the restart test to measure
// the pause.
constexpr auto kShortRetry = std::chrono::milliseconds(200);
// An upper limit for waits that depend on the server and the worker. The QTRY macros go on as soon
// as their condition holds, so a generous limit costs a passing run nothing.
constexpr int kSyncTimeoutMs = 15000;

// What a sign-up returns: the token authorises calls to the server, and the user id goes into the
// user_id column of the rows written.
struct Session {
    QString token;
    QString userId;
};

// A complete prompt_entries row in the form that serverWrite sends. Only id, owner and title vary;
// origin_id repeats the id.
QJsonObject entryRow(const QString &id, const QString &userId, const QString &title)
{
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"category_id", "c1"},
                       {"title", title},
                       {"prompt", "Summarise [text]"},
                       {"created_at", "2025-01-31T12:34:56.789Z"},
                       {"updated_at", "2025-01-31T12:34:56.789Z"},
                       {"sort_order", 1.0},
                       {"last_modified_by", "tests"}};
}

// Disconnects at the end of a test also when a check failed half-way, so
// that no worker outlives its database.
struct DisconnectAtEnd {
    // Declare the guard after the client and the database. Locals are destroyed in reverse order,
    // so the disconnect then runs while both still exist.
    SyncClient &client;
    // A failed QVERIFY or QCOMPARE returns from the test function and skips its own disconnect,
    // but not this destructor. After a normal disconnect there is no active connection left, and
    // nothing happens here.
    ~DisconnectAtEnd()
    {
        if (client.hasActiveConnection())
            runTask(client.disconnect());
    }
};

SyncOptions fastOptions()
{
    SyncOptions o;
    o.retryDelay = kShortRetry;
    return o;
}
} // namespace

// All tests share one backend, which is started once. They are kept apart by a new user and a new
// database file in each, and by init(), which clears the records and the faults.
class TestSyncClient final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    // Holds the database files of all tests and deletes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Not reset between tests, so that each openDatabase() call gets a file name of its own and
    // starts with an empty database.
    int m_databases = 0;
    int m_users = 0;
    // The id that onRecord returned, needed to unsubscribe; -1 until initTestCase has subscribed.
    int m_listener = -1;
    // What the PowerSync logger has written since the last init(). The counts in the tests rely on
    // it holding nothing from an earlier test.
    QList<logging::LogRecord> m_records;

    Session signUp()
    {
        const QJsonObject session = m_backend->signUp("user" + std::to_string(++m_users) + "@example.org");
        return {session.value("access_token").toString(), session.value("user").toObject().value("id").toString()};
    }

    // Each call makes a new connector with its own counters, so a test that checks fetches,
    // invalidations or uploads has to keep the pointer it connected with.
    std::shared_ptr<TestConnector> connectorFor(const Session &s)
    {
        return std::make_shared<TestConnector>(QString::fromStdString(m_backend->baseUrl()),
                                               QString::fromStdString(m_backend->publishableKey()), s.token, s.userId);
    }

    // Returns only after waitForInit has completed, so a test can query at once. The logger's name
    // must match the one that the listener in initTestCase filters by.
    std::unique_ptr<SyncDatabase> openDatabase()
    {
        auto db = SyncDatabase::create(m_dir.filePath(QStringLiteral("sync%1.db").arg(++m_databases)),
                                       logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        return db;
    }

    // Writes rows on the server as the given user, past the sync client, so they can reach the
    // local database only by a download. A refusal is printed with the server's answer, since the
    // caller's QVERIFY shows no more than false.
    bool serverWrite(const Session &s, const QJsonArray &rows)
    {
        const auto reply = m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                                           QJsonObject{{"rows", rows}}, s.token.toStdString());
        if (reply.status != 200)
            qWarning("server write failed: %d %s", reply.status, reply.body.c_str());
        return reply.status == 200;
    }

    // Asks the server to misbehave on one path, by default the sync stream. The server answers 201
    // when it has taken the fault, and any other status counts as failure, so that a test cannot
    // pass without its fault.
    bool injectFault(const QJsonObject &fault, const QString &path = QStringLiteral("/sync/stream"))
    {
        QJsonObject spec = fault;
        spec.insert("path", path);
        return m_backend->raw("POST", "/_test/faults", QJsonDocument(spec).toJson().toStdString(), {}).status == 201;
    }

    // Reads the table afresh on each call, which lets the QTRY macros poll it. The order is fixed
    // by the query, so the result can be compared with a plain list.
    static QStringList localIds(SyncDatabase &db)
    {
        QStringList ids;
        for (const SqlRow &r : db.pool().read(QStringLiteral("SELECT id FROM prompt_entries ORDER BY id")))
            ids << r.at(0).toText();
        return ids;
    }

    // Counts the records whose whole text equals the message, at any level unless one is given.
    int logged(const QString &message, std::optional<logging::Level> level = std::nullopt) const
    {
        int n = 0;
        // The && and || bind tighter than +=, so each record adds 1 for a match and 0 otherwise.
        for (const logging::LogRecord &r : m_records)
            n += r.message == message && (!level || r.level == *level);
        return n;
    }

    // Returns the texts and not their number, so that a failed comparison shows what was logged.
    QStringList loggedStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const logging::LogRecord &r : m_records)
            if (r.message.startsWith(prefix))
                out << r.message;
        return out;
    }

private slots:
    // Runs once before the first test. If the backend did not start, the check fails here and Qt
    // Test runs none of the tests.
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        // Opens the root logger to every level, since the tests count messages of different
        // levels.
        logging::setRootLevel(logging::kAll);
        m_listener = logging::onRecord([this](const logging::LogRecord &r) {
            if (r.loggerName == QLatin1String("PowerSync"))
                m_records << r;
        });
        // Setting this variable to any value also prints the records, from all loggers and not
        // just the one collected above.
        if (qEnvironmentVariableIsSet("BW_TEST_LOG"))
            logging::onRecord(logging::printLogRecord);
    }

    void cleanupTestCase()
    {
        // The listener captures this test object, so it has to be removed before the object goes.
        logging::unsubscribe(m_listener);
        m_backend.reset();
    }

    // Runs before each test and each data row. A test that failed early may have left a fault
    // unused, which would otherwise strike the next one.
    void init()
    {
        m_records.clear();
        m_backend->raw("DELETE", "/_test/faults", "", {});
    }

    // The worker's own connections write the rows; their commits reach the
    // main thread's watch query through the file's hub.
    void downloadsReachAWatchQuery()
    {
        const Session s = signUp();
        QVERIFY(serverWrite(s, {entryRow("e1", s.userId, "One"), entryRow("e2", s.userId, "Two")}));
        auto db = openDatabase();
        db::AppDatabase app(*db);
        db::WatchQuery *watch = app.watch(QStringLiteral("SELECT id FROM prompt_entries ORDER BY id"), {},
                                          {QStringLiteral("prompt_entries")}, this);
        QStringList seen;
        // Each update carries the full result of the query, so the list is replaced and not added
        // to.
        connect(watch, &db::WatchQuery::updated, this, [&seen](const SqlRows &rows) {
            seen.clear();
            for (const SqlRow &r : rows)
                seen << r.at(0).toText();
        });
        watch->start();
        // Waits for a first run on the empty table before connecting. The rows seen later can then
        // only have come through the sync.
        QTRY_VERIFY(watch->runs() >= 1);
        QVERIFY(seen.isEmpty());

        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connectorFor(s), fastOptions()));
        QTRY_COMPARE_WITH_TIMEOUT(seen, (QStringList{"e1", "e2"}), kSyncTimeoutMs);
        // The value is an optional; one that is not set yet counts as not synced.
        QTRY_VERIFY(db->connectionManager()->currentStatus().hasSynced.value_or(false));
        QVERIFY(db->connectionManager()->currentStatus().connected);
        QVERIFY(db->connectionManager()->hasLiveConnection());
        // The credentials from the first fetch must do for the whole run, with no refresh when
        // nothing went wrong.
        QVERIFY(logged(QStringLiteral("Refreshing credentials")) == 0);

        // This row is written while the stream is open, so it tests a live change, where e1 and e2
        // were there before the connect.
        QVERIFY(serverWrite(s, {entryRow("e3", s.userId, "Three")}));
        QTRY_COMPARE_WITH_TIMEOUT(seen, (QStringList{"e1", "e2", "e3"}), kSyncTimeoutMs);
        runTask(client.disconnect());
        QVERIFY(!db->connectionManager()->currentStatus().connected);
        QVERIFY(!db->connectionManager()->hasLiveConnection());
        // Disconnecting ends the connection but does not undo the sync, so this flag has to
        // survive it.
        QVERIFY(db->connectionManager()->currentStatus().hasSynced.value_or(false));
        QCOMPARE(loggedStartingWith(QStringLiteral("Sync error")), QStringList());
    }

    // A local write goes up through the connector; once the server's write
    // checkpoint is back, later server writes come down again.
    void uploadsThenDownloadsAgain()
    {
        const Session s = signUp();
        auto db = openDatabase();
        auto connector = connectorFor(s);
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connector, fastOptions()));
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().hasSynced.value_or(false), kSyncTimeoutMs);

        // The user id is captured by reference, which holds because runTask completes the
        // transaction before the session goes out of scope.
        std::function<void(SqliteConnection &)> write = [&s](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, "
                                     "created_at, updated_at, sort_order, last_modified_by) VALUES ('local-1', ?, "
                                     "'local-1', 'c1', 'Local', 'Body', '2025-02-01T00:00:00.000Z', "
                                     "'2025-02-01T00:00:00.000Z', 2, 'tests')"),
                      {s.userId});
        };
        runTask(db->pool().writeTransaction(std::move(write)));
        // An empty queue shows only that the client considers the upload done; the request to the
        // server below shows that the row arrived.
        QTRY_COMPARE_WITH_TIMEOUT(db->uploadQueueStats().count, 0, kSyncTimeoutMs);
        QCOMPARE(connector->uploadedTransactions, 1);
        const auto onServer =
            m_backend->call("GET", "/rest/v1/prompt_entries?id=eq.local-1", std::nullopt, s.token.toStdString());
        QCOMPARE(onServer.json().array().size(), 1);

        QVERIFY(serverWrite(s, {entryRow("remote-1", s.userId, "Remote")}));
        QTRY_COMPARE_WITH_TIMEOUT(localIds(*db), (QStringList{"local-1", "remote-1"}), kSyncTimeoutMs);
        // The flag may change a little after the rows have come down, so it is polled and not read
        // once.
        QTRY_VERIFY(!db->connectionManager()->currentStatus().uploading);
        QVERIFY(!db->connectionManager()->currentStatus().uploadError);
        runTask(client.disconnect());
        QCOMPARE(logged(QStringLiteral("Data upload error")), 0);
    }

    // A refused write-checkpoint request invalidates the credentials and
    // fails the pass; the retry asks again and the downloads resume.
    void aRefusedWriteCheckpointIsRetried()
    {
        const Session s = signUp();
        auto db = openDatabase();
        auto connector = connectorFor(s);
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connector, fastOptions()));
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().hasSynced.value_or(false), kSyncTimeoutMs);
        // Set only after the first sync, so the connect itself goes undisturbed and the refusal
        // hits the request that follows the upload.
        QVERIFY(injectFault(QJsonObject{{"status", 401}}, QStringLiteral("/write-checkpoint2.json")));
        std::function<void(SqliteConnection &)> write = [&s](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, "
                                     "created_at, updated_at, sort_order, last_modified_by) VALUES ('wc-1', ?, "
                                     "'wc-1', 'c1', 'Local', 'Body', '2025-02-01T00:00:00.000Z', "
                                     "'2025-02-01T00:00:00.000Z', 2, 'tests')"),
                      {s.userId});
        };
        runTask(db->pool().writeTransaction(std::move(write)));
        QTRY_COMPARE_WITH_TIMEOUT(
            logged(QStringLiteral("Caught exception when uploading. Upload will retry after a delay")), 1,
            kSyncTimeoutMs);
        QCOMPARE(logged(QStringLiteral("Data upload error")), 1);
        // One refusal must drop the credentials just once, and the retry must not drop them again.
        QCOMPARE(connector->invalidations, 1);
        QVERIFY(serverWrite(s, {entryRow("wc-remote", s.userId, "Remote")}));
        // Both rows arrive only if the upload got past the refused request, so this also proves
        // the retry.
        QTRY_COMPARE_WITH_TIMEOUT(localIds(*db), (QStringList{"wc-1", "wc-remote"}), kSyncTimeoutMs);
        // It stays the upload error until a later upload succeeds.
        const ErrorRef error = db->connectionManager()->currentStatus().uploadError;
        QVERIFY(error && error->toString().startsWith(QStringLiteral("SyncResponseException: 401")));
        runTask(client.disconnect());
    }

    // A connector that never completes: the next pass sees the same entry,
    // warns, records the delay as the upload error and tries again later.
    void anUncompletedTransactionDelaysTheNextPass()
    {
        const Session s = signUp();
        auto db = openDatabase();
        auto connector = connectorFor(s);
        // The connector still gets the transaction, but does not mark it complete, so the entry
        // stays at the front of the upload queue.
        connector->completeTransactions = false;
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connector, fastOptions()));
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().connected, kSyncTimeoutMs);
        std::function<void(SqliteConnection &)> write = [&s](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, "
                                     "created_at, updated_at, sort_order, last_modified_by) VALUES ('stuck', ?, "
                                     "'stuck', 'c1', 'Stuck', 'Body', '2025-02-01T00:00:00.000Z', "
                                     "'2025-02-01T00:00:00.000Z', 3, 'tests')"),
                      {s.userId});
        };
        runTask(db->pool().writeTransaction(std::move(write)));
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().uploadError, kSyncTimeoutMs);
        QCOMPARE(db->connectionManager()->currentStatus().uploadError->message(),
                 QStringLiteral("Delaying due to previously encountered CRUD item."));
        QVERIFY(!loggedStartingWith(QStringLiteral("Potentially previously uploaded CRUD entries")).isEmpty());
        // From here a later pass can complete the entry. The queue empties first, and the error is
        // cleared by that success, so the checks poll for them in this order.
        connector->completeTransactions = true;
        QTRY_COMPARE_WITH_TIMEOUT(db->uploadQueueStats().count, 0, kSyncTimeoutMs);
        // How many passes were delayed depends on timing, so only a lower bound is checked.
        QVERIFY(logged(QStringLiteral("Caught exception when uploading. Upload will retry after a delay")) >= 1);
        QTRY_VERIFY(!db->connectionManager()->currentStatus().uploadError);
        runTask(client.disconnect());
    }

    // Each row gives a fault, the single error line it must cause and how often credentials are
    // fetched in all. Only the 401 puts the credentials in doubt and needs a second fetch; the
    // other faults retry with the ones at hand.
    void recoversFromStreamFaults_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("fetches");
        QTest::newRow("401: one refresh, then success")
            << QJsonObject{{"status", 401}} << "Sync error: Authorization error" << 2;
        QTest::newRow("500") << QJsonObject{{"status", 500}} << "Sync error: Sync service error" << 1;
        // This fault and the next strike after two lines, when the stream has already begun to
        // deliver, and not at the request.
        QTest::newRow("cut connection") << QJsonObject{{"cut_after_lines", 2}} << "Sync error: Sync service error" << 1;
        QTest::newRow("bad BSON length") << QJsonObject{{"bad_bson_after_lines", 2}} << "Sync error: Protocol error"
                                         << 1;
    }

    void recoversFromStreamFaults()
    {
        QFETCH(QJsonObject, fault);
        // This local hides the member function logged(), so the test counts messages through
        // loggedStartingWith.
        QFETCH(QString, logged);
        QFETCH(int, fetches);
        const Session s = signUp();
        // The first three characters of the row's tag give each row its own id: fault-401,
        // fault-500, fault-cut and fault-bad.
        const QString id = QStringLiteral("fault-%1").arg(QString::fromLatin1(QTest::currentDataTag()).left(3));
        QVERIFY(serverWrite(s, {entryRow(id, s.userId, "Fault")}));
        // Set before the connect, so that the first stream request runs into it.
        QVERIFY(injectFault(fault));
        auto db = openDatabase();
        auto connector = connectorFor(s);
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connector, fastOptions()));
        QTRY_COMPARE_WITH_TIMEOUT(localIds(*db), QStringList{id}, kSyncTimeoutMs);
        QTRY_VERIFY(db->connectionManager()->currentStatus().hasSynced.value_or(false));
        // Exactly one line: the fault was really met, and the next attempt went through.
        QCOMPARE(loggedStartingWith(QStringLiteral("Sync error")), QStringList{logged});
        QCOMPARE(connector->fetches, fetches);
        // Each fetch after the first must follow an invalidation: 2 fetches go with 1, and 1 fetch
        // with none.
        QCOMPARE(connector->invalidations, fetches - 1);
        QVERIFY(!db->connectionManager()->currentStatus().downloadError);
        runTask(client.disconnect());
    }

    void disconnectDuringTheRetryWaitEndsAtOnce()
    {
        const Session s = signUp();
        QVERIFY(injectFault(QJsonObject{{"status", 500}}));
        auto db = openDatabase();
        SyncOptions slow;
        slow.retryDelay = std::chrono::seconds(60);
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connectorFor(s), slow));
        // The error is published when the first attempt has failed, after which the client has the
        // 60 second wait ahead of it.
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().downloadError, kSyncTimeoutMs);
        QElapsedTimer timer;
        timer.start();
        runTask(client.disconnect());
        // The limit is half the retry delay: far more than a prompt disconnect needs, yet too
        // short for one that sits out the wait.
        QVERIFY2(timer.elapsed() < 30000, "disconnect waited for the retry delay");
        QVERIFY(!client.hasActiveConnection());
        QCOMPARE(logged(QStringLiteral("Sync Isolate exit")), 1);
        // A worker that ended while holding a lent lock would block the next one, so both locks
        // must be free by now.
        QVERIFY(!db->group().syncLock.isLocked());
        QVERIFY(!db->group().crudLock.isLocked());
    }

    // The first worker is closed and ends before the second starts; it is not
    // restarted.
    void connectWhileConnectedReplacesTheWorker()
    {
        const Session s = signUp();
        auto db = openDatabase();
        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connectorFor(s), fastOptions()));
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().connected, kSyncTimeoutMs);
        runTask(client.connect(connectorFor(s), fastOptions()));
        // Checked without waiting: the first worker's exit must already be logged when the second
        // connect completes.
        QCOMPARE(logged(QStringLiteral("Sync Isolate exit")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(db->connectionManager()->currentStatus().connected, kSyncTimeoutMs);
        runTask(client.disconnect());
        QCOMPARE(logged(QStringLiteral("Sync Isolate exit")), 2);
        // A worker replaced on purpose must not pass for a failed one, which would start it again
        // beside its successor.
        QCOMPARE(logged(QStringLiteral("Sync client failed, retrying...")), 0);
        QVERIFY(!db->group().syncLock.isLocked());
        QVERIFY(!db->group().crudLock.isLocked());

        // Never connected: disconnect only publishes the disconnected status.
        auto other = openDatabase();
        SyncClient idle(*other);
        runTask(idle.disconnect());
        QVERIFY(!other->connectionManager()->currentStatus().connected);
    }

    // A worker that fails on its own is replaced after a pause that grows
    // with each failure in a row.
    void aFailedWorkerIsRestartedAfterAPause()
    {
        const Session s = signUp();
        QVERIFY(serverWrite(s, {entryRow("r1", s.userId, "Restart")}));
        // The database is reached through a link; pointing it at a file that
        // is no database makes every new worker fail when it opens its
        // connections, while the main thread's stay open on the real file.
        const QString real = m_dir.filePath(QStringLiteral("restart-real.db"));
        const QString link = m_dir.filePath(QStringLiteral("restart.db"));
        const QString junk = m_dir.filePath(QStringLiteral("junk.db"));
        QFile junkFile(junk);
        QVERIFY(junkFile.open(QIODevice::WriteOnly));
        // Without the SQLite file header, SQLite refuses these bytes as a database.
        junkFile.write(QByteArray(4096, 'x'));
        junkFile.close();
        // The real file does not exist yet; it is created when the database is opened through the
        // link.
        QVERIFY(QFile::link(real, link));
        auto db = SyncDatabase::create(link, logging::logger(QStringLiteral("PowerSync")));
        runTask(db->waitForInit());
        // The link is swapped only after the main thread's connections are open. It has to be
        // removed first, since QFile::link does not replace an existing file.
        QVERIFY(QFile::remove(link) && QFile::link(junk, link));

        SyncClient client(*db);
        DisconnectAtEnd disconnectAtEnd{client};
        runTask(client.connect(connectorFor(s), fastOptions()));
        QElapsedTimer timer;
        timer.start();
        const QString retrying = QStringLiteral("Sync client failed, retrying...");
        QTRY_COMPARE_WITH_TIMEOUT(logged(retrying), 1, kSyncTimeoutMs);
        const qint64 first = timer.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(logged(retrying), 2, kSyncTimeoutMs);
        const qint64 second = timer.elapsed();
        // After two failures the link leads to the real file again, so the next worker can open
        // it.
        QVERIFY(QFile::remove(link) && QFile::link(real, link));
        QCOMPARE(logged(QStringLiteral("Sync Isolate error"), logging::kSevere), 2);
        // The pause after the first failure lies between the two messages, so it must show up in
        // the time between them.
        QVERIFY2(second - first >= kShortRetry.count(), "restarted without a pause");
        QTRY_COMPARE_WITH_TIMEOUT(localIds(*db), QStringList{"r1"}, kSyncTimeoutMs);
        // Still two after the download, so the third worker stayed up.
        QCOMPARE(logged(retrying), 2);
        runTask(client.disconnect());
        QVERIFY(!client.hasActiveConnection());
    }
};

QTEST_GUILESS_MAIN(TestSyncClient)
#include "tst_syncclient.moc"
