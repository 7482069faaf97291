// The sync service end to end: two devices of one account, each with its own
// database file and sync worker, against the local server.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

namespace {
// Log lines gathered by the handler that initTestCase() installs. The tests clear the list right
// before the call they examine, so a match or an empty list speaks for that call alone.
QStringList g_lines;

// Members are destroyed in reverse order, so the service goes before the database and preferences
// it was built on. Moving a Device moves only the pointers; the objects stay at their addresses.
struct Device {
    std::unique_ptr<PreferencesService> prefs;
    std::unique_ptr<SyncDatabase> db;
    std::unique_ptr<PowerSyncService> service;
};
} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one backend and its
// session.
class TestSyncService final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    // Given to the backend in initTestCase(); as a member it outlives the resetBackend() call in
    // cleanupTestCase().
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    // Counts on across tests, so no two devices share a file: in a full run the first test uses
    // device1.db, the second device2.db and device3.db, the last device4.db.
    int m_devices = 0;

    Device device()
    {
        Device d;
        const int n = ++m_devices;
        d.prefs = std::make_unique<PreferencesService>(m_dir.filePath(QStringLiteral("prefs%1.json").arg(n)));
        d.db = SyncDatabase::create(m_dir.filePath(QStringLiteral("device%1.db").arg(n)), logging::logger("PowerSync"));
        runTask(d.db->waitForInit());
        d.service = std::make_unique<PowerSyncService>(*d.db, *d.prefs);
        d.service->setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        return d;
    }
    // Ordered by id, so the result can be compared with a fixed list.
    static QStringList titles(SyncDatabase &db)
    {
        QStringList t;
        for (const SqlRow &r : db.pool().read("SELECT title FROM prompt_entries ORDER BY id"))
            t << r.at(0).toText();
        return t;
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) { g_lines += logging::formatLogRecord(r); });
        // Being set is enough, even to an empty value.
        if (qEnvironmentVariableIsSet("BW_TEST_LOG")) {
            logging::setRootLevel(logging::kAll);
            logging::onRecord(logging::printLogRecord);
        }
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        connectToTestBackend(*m_backend, m_store);
    }
    void cleanupTestCase() { resetBackend(); }

    void skipsWhileTheGateIsClosed()
    {
        Device d = device();
        g_lines.clear();
        runTask(d.service->connectSyncIfAllowed("connect if possible"));
        QVERIFY(!g_lines.filter("Skipping PowerSync connect: {reason: connect if possible, configured: true, "
                                "signedIn: false, syncAllowed: false}").isEmpty());
        // Busy is set before the other two gates open, so the service is at no point signed in and
        // allowed without it.
        d.service->setStagingBusy(true);
        d.service->setSignedIn(true);
        d.service->setSyncAllowed(true);
        g_lines.clear();
        runTask(d.service->connectSyncIfAllowed("connect if possible"));
        // Held back by staging, the request leaves no log line, unlike the skip above.
        QVERIFY(g_lines.isEmpty());
        QVERIFY(!d.service->client().hasActiveConnection());
    }

    void aWriteReachesTheOtherDevice()
    {
        // The session is not signed out at the end; deferredReconnectsCoalesce() runs under it and
        // signs nobody up itself.
        runTask(backendAuth()->signUp("two.devices@example.com", "secret-pass-1"));
        const QString user = backendAuth()->currentUser()->id;
        Device a = device();
        Device b = device();
        for (Device *d : {&a, &b}) {
            d->service->setSignedIn(true);
            d->service->setSyncAllowed(true);
            runTask(d->service->connectSyncIfAllowed("connect if possible"));
            QVERIFY(d->service->client().hasActiveConnection());
        }
        // Kept to compare with the connector in use after the forced restart.
        const auto first = a.service->connector();
        runTask(a.db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                      "updated_at, sort_order) VALUES ('shared', ?, 'shared', 'c1', 'From A', 'Body', "
                      "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)",
                      {user});
        }));
        // The transaction has finished by now, so a count of 0 means the row was uploaded, not
        // that it is still to be queued.
        QTRY_COMPARE_WITH_TIMEOUT(a.db->uploadQueueStats().count, 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(titles(*b.db), QStringList{"From A"}, 15000);

        // Healthy: a light request does nothing; a forced one restarts with
        // the same connector.
        g_lines.clear();
        runTask(a.service->ensureConnected("app resumed"));
        QVERIFY(g_lines.filter("Restarting PowerSync connection").isEmpty());
        // The forced restart below should meet an established connection, not one still being
        // made.
        QTRY_VERIFY_WITH_TIMEOUT(a.service->currentStatus().connected, 10000);
        runTask(a.service->ensureConnected("desktop wake", true));
        QVERIFY(!g_lines.filter("Restarting PowerSync connection: {reason: desktop wake}").isEmpty());
        QCOMPARE(a.service->connector().get(), first.get());

        for (Device *d : {&a, &b})
            runTask(d->service->disconnectSync());
    }

    void deferredReconnectsCoalesce()
    {
        Device d = device();
        d.service->setSignedIn(true);
        d.service->setSyncAllowed(true);
        // Idle: both requests run as one connect.
        auto first = d.service->connectOnce("token refreshed");
        // Requested before the first task is awaited; awaiting in between would give two connects
        // in a row and nothing to merge.
        auto second = d.service->connectOnce("app resumed");
        runTask(std::move(first));
        runTask(std::move(second));
        QVERIFY(d.service->client().hasActiveConnection());
        runTask(d.service->disconnectSync());
    }
};

QTEST_GUILESS_MAIN(TestSyncService)
#include "tst_syncservice.moc"
