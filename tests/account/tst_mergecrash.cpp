// The first sign-in's merge survives a process that dies at any moment. The
// test program starts itself again as the app: on a database whose library
// was made without an account it signs in, lets the sync gate merge the
// library into the account and uploads it, and prints how far it got. The
// test kills it with SIGKILL after a random pause from the start of the
// merge, then starts again on the same files (here, in the test process):
// the sign-in there must end with every item of the library exactly once,
// on the device and on the server, and nothing left staged.
//
// A few kills run by default; BRINDLEWICK_CRASH_KILLS asks for more, and
// BRINDLEWICK_CRASH_SEED repeats the pauses of an earlier run.

#include "../data/storefixture.h"
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/syncgate.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr char kMergerFlag[] = "--merger";
constexpr int kDefaultKills = 4;
// Every other kill lands within the merge's first moments (its reads of
// the account, then its one write transaction), the others anywhere up to
// the end of the upload.
constexpr int kMergePauseMs = 120;
constexpr int kMaxPauseMs = 1500;
constexpr int kAppWaitMs = 60000;
constexpr int kCategories = 12;
constexpr int kPrompts = 2000;
const QString kPassword = QStringLiteral("secret-pass-1");

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void say(const char *phase)
{
    std::printf("%s\n", phase);
    std::fflush(stdout);
}

// One start of the app on these files, made before the sign-in: the sign-in
// runs the gate (which merges what is staged); then the uploads follow.
struct AppStart {
    std::unique_ptr<PreferencesService> prefs;
    std::unique_ptr<SyncDatabase> db;
    std::unique_ptr<PowerSyncService> service;
    std::unique_ptr<SyncGateNotifier> gate;

    AppStart(const QString &databasePath, const QString &preferencesPath)
    {
        prefs = std::make_unique<PreferencesService>(preferencesPath);
        db = SyncDatabase::create(databasePath, logging::logger("PowerSync"));
        runTask(db->waitForInit());
        service = std::make_unique<PowerSyncService>(*db, *prefs);
        service->setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        gate = std::make_unique<SyncGateNotifier>(*service);
        runTask(gate->idle());
    }
    ~AppStart()
    {
        gate.reset();
        runTask(service->disconnectSync());
    }
    void signIn()
    {
        service->setSignedIn(true);
        runTask(gate->idle());
    }
    bool waitForUploads() const
    {
        return QTest::qWaitFor([this] { return db->uploadQueueStats().count == 0; }, kAppWaitMs);
    }
};

// The child: "<flag> <database> <preferences> <server url> <key> <email>".
int runMerger(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    MemoryCredentialStore store;
    BackendConfig config;
    config.projectUrl = QUrl(args.at(4));
    config.publishableKey = args.at(5);
    config.syncEndpoint = config.projectUrl;
    initializeBackend(std::make_unique<AuthClient>(config, store));
    AppStart start(args.at(2), args.at(3));
    runTask(backendAuth()->signInWithPassword(args.at(6), kPassword));
    say("merging");
    start.signIn();
    say(start.service->syncFlagForUser() ? "merged" : "merge failed");
    if (start.waitForUploads())
        say("uploaded");
    return app.exec(); // until killed
}

// How often each origin id occurs among the rows.
QHash<QString, int> originCounts(const QList<QString> &origins)
{
    QHash<QString, int> counts;
    for (const QString &o : origins)
        ++counts[o];
    return counts;
}

QHash<QString, int> serverOrigins(const QString &table)
{
    QList<QString> origins;
    for (int offset = 0;; offset += 1000) {
        const QJsonArray page = runTask(backendRest()->select(table, "id,origin_id", {}, "id.asc", 1000, offset));
        for (const QJsonValue &v : page)
            origins << v.toObject().value("origin_id").toString();
        if (page.size() < 1000)
            return originCounts(origins);
    }
}

QHash<QString, int> localOrigins(SyncDatabase &db, const QString &table, const QString &user)
{
    QList<QString> origins;
    for (const SqlRow &row : db.pool().read("SELECT origin_id FROM " + table + " WHERE user_id = ?", {user}))
        origins << row.at(0).toText();
    return originCounts(origins);
}

// Each of these ids once.
QHash<QString, int> once(const QStringList &ids)
{
    QHash<QString, int> out;
    for (const QString &id : ids)
        out.insert(id, 1);
    return out;
}

} // namespace

class TestMergeCrash final : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        connectToTestBackend(*m_backend, m_store);
    }
    void cleanupTestCase() { resetBackend(); }

    void firstSignInSurvivesAKill()
    {
        const int kills = envNumber("BRINDLEWICK_CRASH_KILLS", kDefaultKills);
        const auto seed =
            quint32(envNumber("BRINDLEWICK_CRASH_SEED", int(QRandomGenerator::global()->generate() >> 1)));
        qInfo("%d kills, BRINDLEWICK_CRASH_SEED=%u", kills, seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < kills; ++round) {
            const QString email = QStringLiteral("crash-%1-%2@example.com").arg(seed).arg(round);
            QVERIFY(!m_backend->signUp(email.toStdString(), kPassword.toStdString()).isEmpty());
            // The library made without an account, as the store writes it.
            StoreFixture files;
            files.open();
            const QStringList prompts = files.seedLargeLibrary(true, files.deviceId(), kPrompts, kCategories);
            QStringList categories;
            for (int i = 0; i < kCategories; ++i)
                categories << StoreFixture::largeCategoryId(i);
            const QString databasePath = files.sync->path();
            const QString preferencesPath = files.prefs->filePath();
            files.close();

            QProcess app;
            app.start(QCoreApplication::applicationFilePath(),
                      {kMergerFlag, databasePath, preferencesPath, QString::fromStdString(m_backend->baseUrl()),
                       QString::fromStdString(m_backend->publishableKey()), email});
            QVERIFY(app.waitForStarted());
            QVERIFY(QTest::qWaitFor([&] { return app.canReadLine() || app.state() != QProcess::Running; }, kAppWaitMs));
            QTest::qWait(int(random.bounded(round % 2 == 0 ? kMergePauseMs : kMaxPauseMs)));
            // An app that ended by itself failed: its errors say why.
            QVERIFY2(app.state() == QProcess::Running, app.readAllStandardError().constData());
            app.kill();
            QVERIFY(app.waitForFinished(kAppWaitMs));
            const QByteArray said = app.readAllStandardOutput().trimmed();
            qInfo("round %d: killed after \"%s\"", round, said.split('\n').last().constData());
            QVERIFY2(!said.contains("merge failed"), app.readAllStandardError().constData());

            {
                AppStart next(databasePath, preferencesPath);
                runTask(backendAuth()->signInWithPassword(email, kPassword));
                const QString user = backendAuth()->currentUser()->id;
                next.signIn();
                QVERIFY(next.service->syncFlagForUser());
                QVERIFY(next.waitForUploads());
                QVERIFY(!staging::hasStagedRows(*next.db, next.service->deviceId()));
                QCOMPARE(localOrigins(*next.db, "prompt_entries", user), once(prompts));
                QCOMPARE(localOrigins(*next.db, "prompt_categories", user), once(categories));
            }
            QCOMPARE(serverOrigins("prompt_entries"), once(prompts));
            QCOMPARE(serverOrigins("prompt_categories"), once(categories));
            runTask(backendAuth()->signOut());
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 6 && qstrcmp(argv[1], kMergerFlag) == 0)
        return runMerger(argc, argv);
    QCoreApplication app(argc, argv);
    TestMergeCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mergecrash.moc"
