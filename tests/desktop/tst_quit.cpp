// Quitting while the sync client downloads: the test starts this binary
// again as a child that runs the app's services over a real sync worker
// against the local server, and ends it either through the app's quit (tray
// menu, Ctrl+Q) or by its event loop ending from outside. Either way the
// process must exit with code 0, and no sync worker may still run when the
// database it writes is released.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "channelbridge.h"
#include "core/coro.h"
#include "core/log.h"
#include "desktop/desktoptermination.h"
#include "linuxwindowmethods.h"
#include "core/preferencesservice.h"
#include "shell/appcontext.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"
#include "sync/closedfileseal.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"
#include "terminationsignals.h"
#include "testbackend.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// One binary plays both parts: main() runs the Qt Test suite, or runChild() when the first
// argument is kChildFlag. The parent signs up an account for the row's mode, uploads kRows entries
// for the child to download, and hands mode, folder, server and account over in environment
// variables. The child signs in, builds the services, connects, ends itself at the first
// downloading status, releases the container and prints what it finds. The parent learns the
// outcome from the child's output, its exit status and the database file left in the shared
// folder.
const char *const kChildFlag = "--quit-child";
// kRows must stay a multiple of kBatch: the upload sends whole batches, so 3000 makes six calls,
// while 3200 would make seven and send 3500 rows.
constexpr int kRows = 3000;
constexpr int kBatch = 500;
// The child's timer runs only inside its event loop; the parent waits 30 s longer, so it also
// catches a child stuck in sign-in or release.
constexpr int kChildGiveUpMs = 60000;

void say(const QString &line)
{
    // Flushed line by line: output to a pipe is block-buffered, and a child that crashed would
    // otherwise take its last lines with it.
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int runningSyncWorkers()
{
    // The kernel lists one folder per thread in task and gives the thread's name in comm, cut to
    // 15 bytes, so a prefix is compared. A thread that ends between the listing and the open is
    // not counted.
    int count = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Sync "))
            ++count;
    }
    return count;
}

// The child: the app's services as start-up makes them, a window served by the Linux host's methods.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    logging::onRecord([](const logging::LogRecord &r) {
        for (const QString &line : logging::formatLogRecord(r))
            say(line);
    });
    const QString mode = qEnvironmentVariable("BW_QUIT_MODE");
    const QString dir = qEnvironmentVariable("BW_QUIT_DIR");
    MemoryCredentialStore store;
    BackendConfig config;
    config.projectUrl = QUrl(qEnvironmentVariable("BW_QUIT_URL"));
    config.publishableKey = qEnvironmentVariable("BW_QUIT_KEY");
    config.syncEndpoint = config.projectUrl;
    initializeBackend(std::make_unique<AuthClient>(config, store));
    QCoro::waitFor(backendAuth()->signInWithPassword(qEnvironmentVariable("BW_QUIT_EMAIL"), QStringLiteral("password-1")));

    auto prefs = std::make_shared<PreferencesService>(QDir(dir).filePath(QStringLiteral("prefs.json")));
    std::shared_ptr<SyncDatabase> db =
        SyncDatabase::create(QDir(dir).filePath(QStringLiteral("brindle_wick.db")), logging::logger("PowerSync"));
    QCoro::waitFor(db->waitForInit());
    auto *service = new PowerSyncService(*db, *prefs);
    service->setSignedIn(true);
    service->setSyncAllowed(true);
    auto container = std::make_unique<ServiceContainer>();
    container->override(persistenceProvider, prefs);
    // The service got bare references to database and preferences, so both must outlive it. The
    // deleter holds their shared pointers: the service is deleted first, and they go only with the
    // deleter.
    container->override(powerSyncServiceProvider,
                        std::shared_ptr<PowerSyncService>(service, [db, prefs](PowerSyncService *s) { delete s; }));
    // With the local handles gone, ownership is left to the container, so releaseAppServices() is
    // what lets go of the database, before the workers are counted.
    db.reset();
    prefs.reset();
    AppContext::setContainer(container.get());

    // Installed before the connect: by default SIGTERM would kill the process, and the parent
    // would see a crash instead of an exit.
    quitOnTerminationSignals(&app);
    QWindow window;
    window.show();
    LinuxWindowMethods methods(&window);
    const WindowChannel::Handler serve = windowChannelHandler(methods);
    // Prints the connection state before passing the call on, so a 0 there shows that sync was
    // disconnected before the app was told to end.
    WindowChannel::instance().setHandler([&](const QString &method, const QVariant &arguments) {
        if (method == QLatin1String("terminateApp"))
            say(QStringLiteral("terminateApp: sync connected %1").arg(service->client().hasActiveConnection()));
        return serve(method, arguments);
    });

    bool ending = false;
    QObject::connect(service->database().connectionManager(), &SyncConnectionManager::statusChanged, &app,
                     [&](const SyncStatus &status) {
                         if (!status.downloading || ending)
                             return;
                         // The status can change many times during a download; the flag lets just
                         // the first one end the app.
                         ending = true;
                         say(QStringLiteral("downloading"));
                         if (mode == QLatin1String("quit"))
                             detachTask(QStringLiteral("quit"), quitApp({}));
                         else if (mode == QLatin1String("signal"))
                             ::kill(::getpid(), SIGTERM);
                         else
                             QCoreApplication::quit();
                     });
    // Connected last, with the listener in place, so the first downloading status is not missed.
    detachTask(QStringLiteral("connect"), service->connectSyncIfAllowed(QStringLiteral("test")));
    QTimer::singleShot(kChildGiveUpMs, &app, [] { QCoreApplication::exit(3); });
    const int code = app.exec();
    // Taken out of AppContext first, so nothing looks up services in a container that is being
    // torn down.
    AppContext::setContainer(nullptr);
    const bool released = releaseAppServices(std::move(container));
    // Counted after the release: 0 means that the worker threads had ended by the time it
    // returned.
    say(QStringLiteral("released %1, sync workers running: %2").arg(released).arg(runningSyncWorkers()));
    return code;
}

// Ids are unique per account: the server keeps every row's owner, so two accounts never share an id.
QJsonObject entry(const QString &account, int n, const QString &userId)
{
    const QString id = QStringLiteral("quit-%1-%2").arg(account).arg(n);
    return QJsonObject{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"},
                       {"title", QStringLiteral("Prompt %1").arg(n)}, {"prompt", QString(400, u'x')},
                       {"created_at", "2025-01-31T12:34:56.789Z"}, {"updated_at", "2025-01-31T12:34:56.789Z"},
                       {"sort_order", double(n)}};
}

} // namespace

// The rows share one server and stay apart by account.
class TestQuit final : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
    }

    void endsCleanlyDuringADownload_data()
    {
        QTest::addColumn<QString>("mode");
        // Matched as substrings in this order; other output between them is allowed.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quit from the tray or Ctrl+Q")
            << "quit"
            << QStringList{"downloading", "Desktop termination requested; disconnecting PowerSync before exit",
                           "terminateApp: sync connected 0", "released 1, sync workers running: 0"};
        QTest::newRow("event loop ended from outside")
            << "end" << QStringList{"downloading", "released 1, sync workers running: 0"};
        // The session ending at logout.
        QTest::newRow("SIGTERM") << "signal"
                                 << QStringList{"downloading", "Signal 15 received; ending the app",
                                                "released 1, sync workers running: 0"};
    }
    void endsCleanlyDuringADownload()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);
        const QString email = QStringLiteral("quit-%1@example.org").arg(mode);
        const QJsonObject session = m_backend->signUp(email.toStdString(), "password-1");
        const std::string token = session.value("access_token").toString().toStdString();
        const QString userId = session.value("user").toObject().value("id").toString();
        QVERIFY(!userId.isEmpty());
        for (int first = 0; first < kRows; first += kBatch) {
            QJsonArray rows;
            for (int n = first; n < first + kBatch; ++n)
                rows << entry(mode, n, userId);
            // The reply's body must be the batch size as text, 500; any other count fails before
            // the child starts.
            QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded", QJsonObject{{"rows", rows}}, token)
                         .body,
                     std::to_string(kBatch));
        }

        // Declared before the child, so an early return ends the process before its folder is
        // removed.
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BW_QUIT_MODE", mode);
        env.insert("BW_QUIT_DIR", dir.path());
        env.insert("BW_QUIT_URL", QString::fromStdString(m_backend->baseUrl()));
        env.insert("BW_QUIT_KEY", QString::fromStdString(m_backend->publishableKey()));
        env.insert("BW_QUIT_EMAIL", email);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {kChildFlag});
        QVERIFY(child.waitForFinished(kChildGiveUpMs + 30000));
        const QString output = QString::fromUtf8(child.readAll());
        // The exit code means something only after a normal exit, so the status is checked first.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        // Each search starts behind the last match: downloading found at 20 makes the next one
        // start at 31, so order counts.
        qsizetype at = 0;
        for (const QString &line : expected) {
            const qsizetype found = output.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing, in order: ") + line + u'\n' + output));
            at = found + line.size();
        }
        QVERIFY2(!output.contains(QLatin1String("Failed to disconnect PowerSync")), qPrintable(output));
        // Closed whole, with the sync worker's connection: the next start need not read every page.
        QVERIFY(closedfileseal::holds(QDir(dir.path()).filePath(QStringLiteral("brindle_wick.db"))));
    }
};

int main(int argc, char **argv)
{
    // Decided before an application object exists: a process can have just one, and the child
    // needs a QApplication.
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestQuit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_quit.moc"
