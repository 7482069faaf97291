// The auth listener against the local server: sign-in, sign-out and a user
// switch as the sync service sees them, with events handled in order.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "account/syncgate.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "root/authlistener.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QFile>

namespace {
QStringList g_lines;
QStringList g_allLines;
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
    QStringList m_tokens;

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
        m_listener = std::make_unique<AuthListener>(*m_service, backendAuth());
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
