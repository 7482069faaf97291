// The auth listener against the local server: sign-in, sign-out and a user
// switch as the sync service sees them, with events handled in order; the
// desktop's sleep and wake from the login manager on the system bus (a
// stand-in of logind's manager on a private bus), the network coming back,
// and the termination event.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "account/syncgate.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "root/authlistener.h"
#include "root/connectivitywatch.h"
#include "root/logindsleepwatch.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

namespace {
QStringList g_lines;
QStringList g_allLines;

// The network as the platform reports it, switched by the test.
class SwitchedConnectivity final : public ConnectivityWatch {
public:
    bool online() const override { return m_online; }
    void set(bool online)
    {
        m_online = online;
        emit onlineChanged(online);
    }

private:
    bool m_online = false;
};

// logind's manager as far as sleep goes: it owns the login manager's name on the (private)
// system bus and announces PrepareForSleep.
class LoginManagerStandIn {
public:
    LoginManagerStandIn() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SystemBus, "login1-stand-in")) {}
    ~LoginManagerStandIn() { QDBusConnection::disconnectFromBus("login1-stand-in"); }
    bool start() { return m_bus.isConnected() && m_bus.registerService(QLatin1String(LogindSleepWatch::kService)); }
    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QLatin1String(LogindSleepWatch::kPath),
                                       QLatin1String(LogindSleepWatch::kInterface), QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
};
}

class TestAuthListener final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    std::unique_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_db;
    std::unique_ptr<PowerSyncService> m_service;
    std::unique_ptr<AuthListener> m_listener;
    std::unique_ptr<SyncGateNotifier> m_gate;
    LoginManagerStandIn m_loginManager;
    SwitchedConnectivity *m_network = nullptr;
    QStringList m_tokens;
    int m_terminations = 0;

    int linesWith(const QString &text) const { return int(g_lines.filter(text).size()); }

    // The listener's handling, then the gate runs it started.
    void settle()
    {
        runTask(m_listener->idle());
        runTask(m_gate->idle());
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) {
            g_lines += logging::formatLogRecord(r);
            g_allLines += logging::formatLogRecord(r);
        });
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        m_backend->signUp("ann@example.com", "secret-pass-1");
        m_backend->signUp("bob@example.com", "secret-pass-1");
        connectToTestBackend(*m_backend, m_store);
        m_prefs = std::make_unique<PreferencesService>(m_dir.filePath("prefs.json"));
        m_db = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        runTask(m_db->waitForInit());
        m_service = std::make_unique<PowerSyncService>(*m_db, *m_prefs);
        m_service->setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        QVERIFY2(m_loginManager.start(), "a private system bus runs (with-system-bus.sh)");
        m_listener = std::make_unique<AuthListener>(*m_service, backendAuth());
        auto network = std::make_unique<SwitchedConnectivity>();
        m_network = network.get();
        m_listener->setConnectivityWatch(std::move(network));
        m_listener->setTerminationHandler([this]() -> QCoro::Task<void> {
            ++m_terminations;
            co_return;
        });
        m_listener->attachServiceWatchers();
        runTask(m_listener->listenToAuth());
        m_gate = std::make_unique<SyncGateNotifier>(*m_service);
        runTask(m_gate->idle());
        QVERIFY(!m_service->hasAuthSession());
    }
    void cleanupTestCase()
    {
        runTask(m_service->disconnectSync());
        m_gate.reset();
        m_listener.reset();
        m_service.reset();
        resetBackend();
    }

    // Signed out there is no sync to reconnect: the network is followed from the first sign-in on (Qt's
    // network backends are not even loaded before).
    void theNetworkIsFollowedFromTheFirstSignIn()
    {
        g_lines.clear();
        m_network->set(true);
        m_network->set(false);
        m_network->set(true);
        QTest::qWait(200);
        QCOMPARE(linesWith(QStringLiteral("connect if possible")), 0);
        m_network->set(false);
    }

    void signInRecordsTheUserAndOpensTheGate()
    {
        g_lines.clear();
        runTask(backendAuth()->signInWithPassword("ann@example.com", "secret-pass-1"));
        settle();
        const QString ann = backendAuth()->currentUser()->id;
        m_tokens << backendAuth()->currentSession()->accessToken << backendAuth()->currentSession()->refreshToken;
        QCOMPARE(m_prefs->getString("active_user_id"), std::optional<QString>(ann));
        QVERIFY(m_service->syncFlagForUser());
        QVERIFY(!g_lines.filter("[PowerSyncService] Auth signed in: {reason: auth event").isEmpty());
        QVERIFY(g_lines.join('\n').indexOf(ann) < 0); // user ids are masked in the log
        QTRY_VERIFY_WITH_TIMEOUT(m_service->currentStatus().connected, 10000);
    }

    void listeningLogsTheStartupSanityLine()
    {
        QCOMPARE(g_allLines.filter("[SupabaseService] Startup sanity [powersync.listenToAuth]: host=").size(), 1);
    }

    // Sleep is only logged; the wake reconnects even though the connection looks healthy.
    void theDesktopWakeForcesAReconnect()
    {
        QVERIFY(m_service->currentStatus().connected);
        g_lines.clear();
        m_loginManager.prepareForSleep(true);
        QTRY_COMPARE(linesWith("[PowerSyncService] Desktop sleep detected"), 1);
        QCOMPARE(linesWith("Restarting PowerSync connection"), 0);
        m_loginManager.prepareForSleep(false);
        QTRY_COMPARE(linesWith("[PowerSyncService] Desktop wake detected; forcing PowerSync reconnect"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(linesWith("Restarting PowerSync connection: {reason: desktop wake}"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_service->currentStatus().connected, 10000);
    }

    void terminationRunsTheTerminationHandler()
    {
        runTask(m_listener->handleDesktopPowerEvent(QStringLiteral("terminate_app")));
        QCOMPARE(m_terminations, 1);
        // The handler decides how the app ends; nothing else was stopped on the way.
        QVERIFY(m_service->currentStatus().connected);
    }

    void signOutClosesTheGate()
    {
        g_lines.clear();
        runTask(backendAuth()->signOut());
        settle();
        QVERIFY(!m_service->syncFlagForUser());
        QVERIFY(!m_service->hasAuthSession());
        QVERIFY(!g_lines.filter("Clearing PowerSync synced cache: {reason: signed out").isEmpty());
        QVERIFY(!g_lines.filter("[PowerSyncService] Auth signed out: ").isEmpty());
        // Neither the preferences nor the log ever saw a token.
        QFile prefs(m_prefs->filePath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(prefs.readAll());
        const QString log = g_allLines.join('\n');
        for (const QString &token : m_tokens) {
            QVERIFY(!stored.contains(token));
            QVERIFY(!log.contains(token));
        }
    }

    // Offline to online asks for a connection once; a second online answer asks nothing more.
    void theNetworkComingBackConnects()
    {
        const QString asked = QStringLiteral("Skipping PowerSync connect: {reason: connect if possible");
        g_lines.clear();
        m_network->set(true);
        QTRY_COMPARE(linesWith(asked), 1);
        m_network->set(true);
        QTest::qWait(200);
        QCOMPARE(linesWith(asked), 1);
        m_network->set(false);
        QTest::qWait(200);
        QCOMPARE(linesWith(asked), 1);
        m_network->set(true);
        QTRY_COMPARE(linesWith(asked), 2);
    }

    void anotherUserIsASwitch()
    {
        runTask(backendAuth()->signInWithPassword("ann@example.com", "secret-pass-1"));
        settle();
        g_lines.clear();
        runTask(backendAuth()->signInWithPassword("bob@example.com", "secret-pass-1"));
        settle();
        QVERIFY(!g_lines.filter("Clearing PowerSync synced cache: {reason: auth user switch").isEmpty());
        QCOMPARE(m_prefs->getString("active_user_id"), std::optional<QString>(backendAuth()->currentUser()->id));
        QVERIFY(m_service->syncFlagForUser());
    }

    // A sign-out right behind a sign-in waits for it: the app ends signed out.
    void eventsAreHandledInOrder()
    {
        runTask(backendAuth()->signOut());
        auto in = backendAuth()->signInWithPassword("ann@example.com", "secret-pass-1");
        runTask(std::move(in));
        auto out = backendAuth()->signOut();
        runTask(std::move(out));
        settle();
        QVERIFY(!m_service->hasAuthSession());
        QVERIFY(!m_service->syncAllowed());
    }
};

QTEST_GUILESS_MAIN(TestAuthListener)
#include "tst_authlistener.moc"
