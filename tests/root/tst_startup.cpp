/*
 * Runs the app's real start-up sequence again and again within one process, against numbered
 * folders in a temporary directory, and checks what it leaves behind: the order of its steps,
 * preferences, database rows, file modes, flags and log lines. Tests go through start(), which
 * builds a platform whose callbacks record into a Run, gathers log lines while runStartup() works,
 * and hands back the container with the records. The one exception is the test of a failing window
 * manager, which calls runStartup() itself. A test of a later start passes the same folder again
 * after changing what lies in it. The start-up flags, default page transition, log level,
 * translation registry and backend belong to the process, so they carry over between starts unless
 * reset.
 */
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "core/asyncevent.h"
#include "core/log.h"
#include "i18n/translationregistry.h"
#include "core/preferencesservice.h"
#include "settings/settingsnotifier.h"
#include "root/accentcolor.h"
#include "shell/pagetransition.h"
#include "shell/providers.h"
#include "root/startupsequence.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonValue>
#include <QUuid>

#include <sys/stat.h>

namespace {

// Gives -1 for a path that cannot be examined. No mode equals that, so a missing file fails a
// comparison instead of passing unnoticed.
int modeOf(const QString &path)
{
    // The word struct is needed: a function named stat hides the type of the same name.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // st_mode also carries the file type, which the mask drops: 0100600 for a regular file becomes
    // 0600. The setuid, setgid and sticky bits stay in, so a file with one of them does not
    // compare equal to 0600.
    return int(st.st_mode & 07777);
}

// chmod() sets exactly the given bits, whatever the umask. A failed QVERIFY2 marks the test as
// failed but returns from this helper only; the caller runs on.
void setMode(const QString &path, int mode)
{
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0, qPrintable(path));
}

// The desktop's credential store when its unlock prompt cannot be answered: a read waits until the test lets it.
class UnansweringStore final : public CredentialStore {
public:
    // Set by the test to release the waiting reads. Until then a start that needs the kept session
    // gets no answer at all, not even an empty one.
    AsyncEvent answer;
    int reads = 0;
    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        // Counted before the wait, so a read that is still pending is counted too.
        ++reads;
        co_await answer.wait();
        // Once released, the read says that nothing is stored, so no session comes back late.
        co_return std::nullopt;
    }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

// What one start leaves for the checks. It owns the container, so the services and the open
// database last as long as the Run does; tests end its scope to close them before they touch the
// files or start again. The unique_ptr makes it movable but not copyable.
struct Run {
    std::unique_ptr<ServiceContainer> container;
    QList<StartupStep> steps;
    QStringList lines;
    QList<double> dockWidths;
};

} // namespace

class TestStartup final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Number of the last folder handed out. It is raised before use, so the first folder is "1"
    // and no two calls share one.
    int m_folder = 0;

    // Only names the folder. Start-up creates it; a test that puts a file there beforehand has to
    // call mkpath() first.
    QString freshFolder() { return m_dir.filePath(QString::number(++m_folder)); }

    // The callbacks keep a reference to run and append to it as start-up calls them, so run has to
    // outlive their last call. The docking callback notes the width and moves no window.
    StartupPlatform platformFor(const QString &folder, Run &run)
    {
        StartupPlatform p;
        p.dataDirectory = folder;
        p.onStep = [&run](StartupStep s) { run.steps << s; };
        p.dockWindow = [&run](double width, bool) { run.dockWidths << width; };
        return p;
    }

    // Starts the app once in the given folder. adjust runs after the recording callbacks are set,
    // so a test can replace any part of the platform, and before the log is followed.
    Run start(const QStringList &arguments, const QString &folder, std::function<void(StartupPlatform &)> adjust = {})
    {
        Run run;
        StartupPlatform p = platformFor(folder, run);
        if (adjust)
            adjust(p);
        // A line is the logger's name, the message and, if there is one, the error after a space:
        // logger "Init", message "a" and error "b" give "Init: a b". Tests compare whole lines in
        // this form.
        const int id = logging::onRecord([&run](const logging::LogRecord &r) {
            run.lines << r.loggerName + QStringLiteral(": ") + r.message + (r.error ? u' ' + *r.error : QString());
        });
        try {
            run.container = runTask(runStartup(arguments, p));
        } catch (...) {
            // The log callback refers to the local run. Left subscribed, it would write into a
            // destroyed object at the next record, so it goes before the exception leaves this
            // function.
            logging::unsubscribe(id);
            throw;
        }
        // The record of lines ends with the start; what is logged later, such as while the
        // container is torn down, is not in it.
        logging::unsubscribe(id);
        return run;
    }

private slots:
    // Qt Test calls this before each test function and each data row, but not between two starts
    // within one test; those reset the flags by hand.
    void init()
    {
        startupFlags() = StartupFlags{};
        // A value other than the one start-up sets, so a test can tell whether the page transition
        // step ran: fade after a full start, still platform after one that ended early.
        setDefaultPageTransition(PageTransition::platform());
    }

    void runsItsStepsInOrder()
    {
        const Run run = start({}, freshFolder());
        const QList<StartupStep> expected{StartupStep::logLevel,       StartupStep::urlProtocol, StartupStep::preferences,
                                          StartupStep::services,       StartupStep::pluralRules, StartupStep::desktop,
                                          StartupStep::pageTransition, StartupStep::overrides,   StartupStep::container};
        // The whole list is compared, so a missing, repeated or additional step fails as well as a
        // swapped one.
        QCOMPARE(run.steps, expected);
        QCOMPARE(defaultPageTransition(), PageTransition::fade());
        QVERIFY(run.container->read(persistenceProvider));
        // Checked without waiting: the database has to be ready by the time runStartup() finishes.
        QVERIFY(run.container->read(powerSyncServiceProvider)->database().isInitialized());
        QCOMPARE(*run.container->read(argumentsProvider), QStringList());
        QVERIFY(run.container->read(accentColorProvider)->isValid());
        // Expects a start with no backend configured. A test that configures one therefore has to
        // undo it.
        QVERIFY(run.lines.contains("SupabaseService: Startup sanity [supabase.initialize]: Supabase not initialized"));
    }

    // The flag counts at any position but only as a whole argument in this exact spelling: "-v" or
    // "--verbose". Other capitals, a single dash before the long form, and "-v" as part of a
    // longer argument leave the level at info.
    void verboseFlag_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("level");
        QTest::newRow("none") << QStringList() << logging::kInfo.value;
        QTest::newRow("-v") << QStringList{"-v"} << logging::kAll.value;
        QTest::newRow("--verbose last") << QStringList{"/startup", "--verbose"} << logging::kAll.value;
        QTest::newRow("-V") << QStringList{"-V"} << logging::kInfo.value;
        QTest::newRow("--Verbose") << QStringList{"--Verbose"} << logging::kInfo.value;
        QTest::newRow("-verbose") << QStringList{"-verbose"} << logging::kInfo.value;
        QTest::newRow("inside another") << QStringList{"-vv", "x-v"} << logging::kInfo.value;
    }
    void verboseFlag()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, level);
        const Run run = start(arguments, freshFolder());
        // The level outlives a start. The row "-V" follows one that left it at kAll, so it shows
        // that start-up sets info itself rather than leaving the level as it was.
        QCOMPARE(logging::rootLevel().value, level);
        // The arguments reach the container complete and in order, with the flags start-up has
        // acted on still among them.
        QCOMPARE(*run.container->read(argumentsProvider), arguments);
    }

    // Here "/startup" and "-startup" hide the window, while the double dash and a capital letter
    // do not. The spelling rule thus differs from that of the verbose flag, which does take a
    // double dash.
    void startHidden_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << QStringList() << true;
        QTest::newRow("/startup") << QStringList{"/startup"} << false;
        QTest::newRow("-startup among others") << QStringList{"-v", "-startup"} << false;
        QTest::newRow("--startup") << QStringList{"--startup"} << true;
        QTest::newRow("/Startup") << QStringList{"/Startup"} << true;
    }
    void startHidden()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        // The Run is dropped at once. The flag checked next belongs to the process and not to the
        // container, so it is still there.
        start(arguments, freshFolder());
        QCOMPARE(startupFlags().showWindowOnStart, shown);
    }

    void firstRunWritesItsValuesOnce()
    {
        const QString folder = freshFolder();
        QString deviceId;
        {
            const Run run = start({}, folder);
            QVERIFY(startupFlags().firstLaunch);
            auto prefs = run.container->read(persistenceProvider);
            QCOMPARE(prefs->getInt("version"), std::optional<qint64>(1));
            QCOMPARE(prefs->getInt("primary_color"), std::optional<qint64>(0xFF0097A7));
            deviceId = prefs->getString("device_id").value_or(QString());
            // fromString() gives a null id for malformed text, so this checks the form and also
            // that the value was stored at all.
            QVERIFY(!QUuid::fromString(deviceId).isNull());
            QCOMPARE(QUuid::fromString(deviceId).version(), QUuid::Random);
            QCOMPARE(deviceId, deviceId.toLower());
            QCOMPARE(run.dockWidths, QList<double>{480});
            // Both values now differ from what a first run would give, so the second start reveals
            // an overwrite: the colour has to stay 0xFF112233 and the dock width has to be 400,
            // not 480.
            prefs->setInt("primary_color", 0xFF112233);
            prefs->setDouble("window_width", 400);
        }
        // Without this, firstLaunch would still be true from the first start, and the check below
        // would not speak for the second one alone.
        startupFlags() = StartupFlags{};
        const Run again = start({}, folder);
        QVERIFY(!startupFlags().firstLaunch);
        auto prefs = again.container->read(persistenceProvider);
        QCOMPARE(prefs->getInt("primary_color"), std::optional<qint64>(0xFF112233));
        QCOMPARE(prefs->getString("device_id"), std::optional<QString>(deviceId));
        QCOMPARE(again.dockWidths, QList<double>{400});
    }

    // A preferences file that fails to load is kept as a backup; start-up
    // goes on with a fresh one that keeps the old device id.
    void aDamagedPreferencesFileKeepsTheDeviceId()
    {
        const QString folder = freshFolder();
        QDir().mkpath(folder);
        const QString id = "6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
        QFile file(QDir(folder).filePath("preferences.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text breaks off inside a key, so it is no valid JSON, but the device_id pair before
        // the break is complete. The folder holds no database yet, so the id can come only from
        // these bytes.
        file.write("{\"version\": 1, \"device_id\": \"" + id.toLatin1() + "\", \"locale\": \"de\", \"ai_eng");
        file.close();
        const Run run = start({}, folder);
        auto prefs = run.container->read(persistenceProvider);
        QCOMPARE(prefs->getString("device_id"), std::optional<QString>(id));
        QVERIFY(QFile::exists(prefs->quarantinedFile()));
        QVERIFY(QFileInfo(prefs->quarantinedFile()).fileName().startsWith("preferences.json.damaged-"));
        // The other values are lost with the file: this start counts as a first run.
        QVERIFY(startupFlags().firstLaunch);
        QCOMPARE(prefs->getInt("primary_color"), std::optional<qint64>(0xFF0097A7));
        QVERIFY(run.lines.contains("Preferences: Kept the device id of the damaged preferences file"));
    }

    // The local library is kept under the device id; preferences that lost
    // it must not leave the library behind a new one.
    void aLostPreferencesFileKeepsTheLocalLibrary_data()
    {
        // damage is the new content of the file, used unless removed is set, in which case the
        // file is deleted. told is the value expected of preferencesReset after the next start.
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("told");
        QTest::newRow("deleted") << QByteArray() << true << true;
        QTest::newRow("emptied") << QByteArray() << false << true;
        QTest::newRow("garbage") << QByteArray("\x00\x17\xff not json at all") << false << true;
        // The other settings are still there: nothing was reset.
        QTest::newRow("without a device id") << QByteArray("{\"version\": 1, \"locale\": \"de\"}") << false << false;
    }
    void aLostPreferencesFileKeepsTheLocalLibrary()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, removed);
        QFETCH(bool, told);
        const QString folder = freshFolder();
        QString deviceId;
        {
            const Run run = start({}, folder);
            // A first start finds no preferences either, yet that does not count as a reset:
            // nothing was there to lose.
            QVERIFY(!startupFlags().preferencesReset);
            PowerSyncService &service = *run.container->read(powerSyncServiceProvider);
            deviceId = service.deviceId();
            // Two prompts and one category are stored under the device id. The count further down
            // covers the prompts alone, hence 2.
            runTask(service.database().pool().writeTransaction([deviceId](SqliteConnection &c) {
                c.query("INSERT INTO prompt_categories_local (id, user_id, name) VALUES (uuid(), ?, 'Work')", {deviceId});
                c.query("INSERT INTO prompt_entries_local (id, user_id, title) VALUES (uuid(), ?, 'Summary')", {deviceId});
                c.query("INSERT INTO prompt_entries_local (id, user_id, title) VALUES (uuid(), ?, 'Reply')", {deviceId});
            }));
        }
        const QString file = QDir(folder).filePath("preferences.json");
        if (removed) {
            QVERIFY(QFile::remove(file));
        } else {
            QFile f(file);
            // Truncate matters for the row with empty damage: nothing is written then, and the
            // file stays behind with zero bytes.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damage);
        }
        startupFlags() = StartupFlags{};
        const Run again = start({}, folder);
        PowerSyncService &service = *again.container->read(powerSyncServiceProvider);
        QCOMPARE(service.deviceId(), deviceId);
        QCOMPARE(again.container->read(persistenceProvider)->getString("device_id"), std::optional<QString>(deviceId));
        const auto row = service.database().pool().readOne(
            "SELECT count(*) AS n FROM prompt_entries_local WHERE user_id = ?", {deviceId});
        QCOMPARE(row->value(u"n").toInteger(), std::optional<qint64>(2));
        // The home screen tells the user once that the settings were reset,
        // and the recovered library is no first launch: no welcome over it.
        QCOMPARE(startupFlags().preferencesReset, told);
        QVERIFY(!startupFlags().firstLaunch);
        QCOMPARE(again.container->read(persistenceProvider)->getInt("version"), std::optional<qint64>(1));
        QVERIFY(again.lines.contains("Init: The preferences held no device id; it was recovered from the local library"));

        // The recovered id is stored: the next start is an ordinary one.
        startupFlags() = StartupFlags{};
        const Run third = start({}, folder);
        QCOMPARE(third.container->read(powerSyncServiceProvider)->deviceId(), deviceId);
        QVERIFY(!startupFlags().preferencesReset);
    }

    // Preferences lost while only the synced cache holds rows: the user has
    // been here before, so no welcome; the settings were reset all the same.
    void aLostPreferencesFileBesideSyncedRowsIsNoFirstLaunch()
    {
        const QString folder = freshFolder();
        {
            const Run run = start({}, folder);
            QVERIFY(startupFlags().firstLaunch);
            runTask(run.container->read(powerSyncServiceProvider)->database().pool().writeTransaction(
                [](SqliteConnection &c) {
                    // The row goes into the synced table under an account's id, and the local
                    // tables stay empty. It shows earlier use of the app without naming a device
                    // id.
                    c.query("INSERT INTO prompt_entries (id, user_id, title) VALUES (uuid(), ?, 'Synced')",
                            {QStringLiteral("0d6c1a52-8f7e-4b0b-9a3e-7c5d2f1e4a6b")});
                }));
        }
        QVERIFY(QFile::remove(QDir(folder).filePath("preferences.json")));
        startupFlags() = StartupFlags{};
        const Run again = start({}, folder);
        QVERIFY(!startupFlags().firstLaunch);
        QVERIFY(startupFlags().preferencesReset);
        // The first-run values are still written into the fresh file.
        QCOMPARE(again.container->read(persistenceProvider)->getInt("primary_color"),
                 std::optional<qint64>(0xFF0097A7));
    }

    // An earlier build stored a new device id over lost preferences while the
    // local rows stayed under the old one. The old id comes back only where
    // it can be nothing else: the stored id owns no local row, every local
    // row carries that one other id, and no account is known by it.
    void aReplacedDeviceIdIsRepaired_data()
    {
        // The first row meets every condition for the repair. Each of the others breaks one: the
        // id is known as an account by the sign-in or by the synced rows, there are two
        // candidates, the stored id has rows of its own, or there is no candidate.
        QTest::addColumn<QStringList>("owners");   // of the local rows: "old", "stored", "other"
        QTest::addColumn<QString>("lastSignedIn"); // "", "old"
        QTest::addColumn<bool>("syncedUnderOld");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("replaced id") << QStringList{"old", "old"} << "" << false << true;
        QTest::newRow("the last signed-in account") << QStringList{"old"} << "old" << false << false;
        QTest::newRow("an account of the synced rows") << QStringList{"old"} << "" << true << false;
        QTest::newRow("two other ids") << QStringList{"old", "other"} << "" << false << false;
        QTest::newRow("the stored id owns rows") << QStringList{"old", "stored"} << "" << false << false;
        QTest::newRow("no local rows") << QStringList{} << "" << false << false;
    }
    void aReplacedDeviceIdIsRepaired()
    {
        QFETCH(QStringList, owners);
        QFETCH(QString, lastSignedIn);
        QFETCH(bool, syncedUnderOld);
        QFETCH(bool, repaired);
        const QString folder = freshFolder();
        const QString stored = "3b9d7e21-5c4a-4f8e-b1d0-9a8c7e6f5d4c";
        // "old" is not in this table, because that id is generated by the first start and known
        // only afterwards.
        const QHash<QString, QString> idOf{{"stored", stored}, {"other", "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"}};
        QString old;
        {
            const Run run = start({}, folder);
            PowerSyncService &service = *run.container->read(powerSyncServiceProvider);
            old = service.deviceId();
            runTask(service.database().pool().writeTransaction([&](SqliteConnection &c) {
                // One local row per entry: for {"old", "stored"} one goes under the generated id
                // and one under the id that replaces it in the file below.
                for (const QString &owner : owners)
                    c.query("INSERT INTO prompt_entries_local (id, user_id, title) VALUES (uuid(), ?, 'Kept')",
                            {owner == "old" ? old : idOf.value(owner)});
                if (syncedUnderOld)
                    c.query("INSERT INTO prompt_entries (id, user_id, title) VALUES (uuid(), ?, 'Synced')", {old});
            }));
        }
        // What the earlier build left: a new id in a file that is otherwise fine.
        {
            // Opened only after the first Run has closed, and closed again before the next start
            // reads the file. active_user_id gets the new id as well, as for a user who is not
            // signed in.
            PreferencesService prefs(QDir(folder).filePath("preferences.json"));
            QHash<QString, QJsonValue> changes{{"device_id", stored}, {"active_user_id", stored}};
            if (lastSignedIn == "old")
                changes.insert("last_signed_in_user_id", old);
            prefs.update(changes);
        }
        startupFlags() = StartupFlags{};
        const Run again = start({}, folder);
        auto prefs = again.container->read(persistenceProvider);
        const QString expected = repaired ? old : stored;
        QCOMPARE(again.container->read(powerSyncServiceProvider)->deviceId(), expected);
        QCOMPARE(prefs->getString("device_id"), std::optional<QString>(expected));
        // The active user has to move together with the device id. Were it to keep the replaced
        // one, the two would name different owners.
        QCOMPARE(prefs->getString("active_user_id"), std::optional<QString>(expected));
        // The line has to be there exactly when the id was repaired: the rows that expect no
        // repair fail if it appears.
        QCOMPARE(again.lines.contains("Init: The stored device id owns no local rows while the local library is kept "
                                      "under another one; the library's id is used again"),
                 repaired);
        // Nothing was reset in this run.
        QVERIFY(!startupFlags().preferencesReset);
        QVERIFY(!startupFlags().firstLaunch);

        // The repaired id is stored: the next start is an ordinary one.
        startupFlags() = StartupFlags{};
        const Run third = start({}, folder);
        QCOMPARE(third.container->read(powerSyncServiceProvider)->deviceId(), expected);
        // The lines are joined because this looks for part of a line; contains() on the list would
        // match whole lines only.
        QVERIFY(!third.lines.join('\n').contains("the library's id is used again"));
    }

    // The account of the current session is never taken for an old device id.
    void theSessionsAccountIsNoReplacedDeviceId()
    {
        const QString folder = freshFolder();
        const Run run = start({}, folder);
        PowerSyncService &service = *run.container->read(powerSyncServiceProvider);
        auto prefs = run.container->read(persistenceProvider);
        const QString account = "5e4d3c2b-1a09-4f8e-9d7c-6b5a49382716";
        runTask(service.database().pool().writeTransaction([&](SqliteConnection &c) {
            c.query("INSERT INTO prompt_entries_local (id, user_id, title) VALUES (uuid(), ?, 'Staged')", {account});
        }));
        const QString device = service.deviceId();
        // The account owns the only local row, which would otherwise make it a candidate for the
        // old device id. Passing it as a known account rules it out.
        settleDeviceId(*prefs, service.database(), {account});
        QCOMPARE(service.deviceId(), device);
        // The counterpart on the same data: without the account in the call its id is taken over,
        // which proves that the argument alone made the difference above. deviceId() shows the
        // change without a new start.
        settleDeviceId(*prefs, service.database());
        QCOMPARE(service.deviceId(), account);
    }

    // Other accounts of the machine may not read the library: the data
    // folder is 0700 and its files 0600, and an older build's are tightened.
    void dataFilesAreOwnerOnly()
    {
        const QString folder = freshFolder();
        const QDir dir(folder);
        // The last two are SQLite's companions of the database in WAL mode. They can vanish when
        // the last connection closes.
        const QStringList files{"preferences.json", "brindle_wick.db", "brindle_wick.db-wal", "brindle_wick.db-shm"};
        // Called while a Run is alive, so that the companions exist. A failed check returns from
        // the lambda only, and the test goes on.
        auto check = [&] {
            QCOMPARE(modeOf(folder), 0700);
            for (const QString &name : files)
                QVERIFY2(modeOf(dir.filePath(name)) == 0600,
                         qPrintable(name + ": " + QString::number(modeOf(dir.filePath(name)), 8)));
        };
        {
            const Run run = start({}, folder);
            check();
        }
        // As an older build left them, with the database's companions still there.
        {
            const Run run = start({}, folder);
            // Loosened while the database is open, because only then are all four files sure to be
            // there.
            setMode(folder, 0755);
            for (const QString &name : files)
                setMode(dir.filePath(name), 0644);
        }
        for (const QString &name : {QString("brindle_wick.db-wal"), QString("brindle_wick.db-shm")}) {
            QFile companion(dir.filePath(name));
            // If closing the database removed a companion, an empty one takes its place, so that
            // the next start meets loosened files in either case. The mode is set explicitly
            // because that of a new file depends on the umask.
            if (!companion.exists()) {
                QVERIFY(companion.open(QIODevice::WriteOnly));
                companion.close();
                setMode(dir.filePath(name), 0644);
            }
        }
        const Run again = start({}, folder);
        check();
    }

    void aStoredLocaleIsAppliedBeforeTheFirstFrame()
    {
        const QString folder = freshFolder();
        QDir().mkpath(folder);
        {
            // Closed before the start, which opens the same file with a service of its own.
            PreferencesService prefs(QDir(folder).filePath("preferences.json"));
            prefs.setString("locale", "zh-Hant");
        }
        const Run run = start({}, folder);
        QCOMPARE(TranslationRegistry::instance().currentLocale(), AppLocale::zhHant);
        QVERIFY(!TranslationRegistry::instance().followsDevice());
        QCOMPARE(run.container->read(settingsProvider)->current().locale, std::optional<AppLocale>(AppLocale::zhHant));
        // The registry belongs to the process and init() does not touch it, so without this later
        // tests would run in Chinese.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
    }

    void trayAndUrlFailuresAreLoggedAndSurvived()
    {
        // The two failures happen in different steps of one start, so the first must not keep the
        // second from being reached and logged.
        const Run run = start({}, freshFolder(), [](StartupPlatform &p) {
            p.initTray = [] { throw AppException("no tray host"); };
            p.registerUrlProtocol = [] { throw AppException("read-only home"); };
        });
        QVERIFY(run.container);
        QVERIFY(run.lines.contains("Init: Initializing tray failed: Exception: no tray host"));
        QVERIFY(run.lines.contains("UrlProtocolHelper: Failed to register the URL protocol Exception: read-only home"));
    }

    void aWindowManagerFailureEndsStartup()
    {
        // The steps are kept outside a Run because start() would lose its Run with the exception.
        QList<StartupStep> steps;
        StartupPlatform p;
        p.dataDirectory = freshFolder();
        p.onStep = [&steps](StartupStep s) { steps << s; };
        p.initWindowManager = [] { throw AppException("no display"); };
        QCOMPARE(thrownMessage([&] { runTask(runStartup({}, p)); }), QString("no display"));
        // Start-up stopped in the desktop step: no later one was announced, and the default page
        // transition is still the one from init().
        QCOMPARE(steps.last(), StartupStep::desktop);
        QCOMPARE(defaultPageTransition(), PageTransition::platform());
    }

    // A credential store that never hands back the kept session holds the start-up only for the time limit, and
    // the log says so once; the session's restore ends whenever the store answers.
    void anUnansweringCredentialStoreDoesNotHoldTheStart()
    {
        // Declared before the Run, so it is destroyed after it: the platform is given a plain
        // pointer to the store.
        UnansweringStore store;
        qputenv("BRINDLEWICK_BACKEND_URL", "http://127.0.0.1:9");
        qputenv("BRINDLEWICK_PUBLISHABLE_KEY", "test-publishable-key");
        const Run run = start({}, freshFolder(), [&store](StartupPlatform &p) { p.credentials = &store; });
        // The variables are needed during the start only. They go before the first check, since a
        // failed check leaves the function and would hand them on to later tests.
        qunsetenv("BRINDLEWICK_BACKEND_URL");
        qunsetenv("BRINDLEWICK_PUBLISHABLE_KEY");
        QVERIFY(run.container);
        // The pending read is not repeated when the time limit runs out.
        QCOMPARE(store.reads, 1);
        const QString note = QString("Init: The credential store did not hand back the kept session within %1 ms; "
                                     "start-up goes on without it")
                                 .arg(kSessionRestoreLimit.count());
        QCOMPARE(run.lines.count(note), 1);
        // The backend client waits on the store; it goes only once the store has answered.
        store.answer.set();
        // Runs the event loop for a moment, so that the restore suspended in read() can finish
        // before the backend it belongs to is taken down.
        QTest::qWait(50);
        resetBackend();
    }

    void accentChain_data()
    {
        // The number of the one source that answers, in the order they are asked; 0 stands for
        // none. The palette's colour is used as it is, while the other two and the fallback are
        // seeds that accentFromSeed() turns into the accent.
        QTest::addColumn<int>("answering");
        QTest::addColumn<QColor>("accent");
        QTest::newRow("nothing answers") << 0 << accentFromSeed(0xFF007AFF);
        QTest::newRow("palette") << 1 << QColor::fromRgba(0xFF88CCEE);
        QTest::newRow("dynamic accent") << 2 << accentFromSeed(0xFF336699);
        QTest::newRow("system theme") << 3 << accentFromSeed(0xFF993366);
    }
    void accentChain()
    {
        QFETCH(int, answering);
        QFETCH(QColor, accent);
        // With 3, for example, the palette throws, the dynamic accent comes back empty, and the
        // system theme's 0xFF993366 becomes the seed. Neither kind of failure may end the search
        // or the start.
        AccentSources sources;
        // Sources before the answering one fail in both ways: a throw and an empty answer.
        sources.dynamicPaletteTone80 = [answering]() -> std::optional<QRgb> {
            if (answering == 1)
                return 0xFF88CCEE;
            throw AppException("no palette");
        };
        sources.dynamicAccent = [answering]() -> std::optional<QRgb> {
            return answering == 2 ? std::optional<QRgb>(0xFF336699) : std::nullopt;
        };
        sources.systemThemeAccent = [answering]() -> std::optional<QRgb> {
            if (answering == 3)
                return 0xFF993366;
            throw AppException("no theme");
        };
        const Run run = start({}, freshFolder(), [&](StartupPlatform &p) { p.accentSources = sources; });
        QCOMPARE(*run.container->read(accentColorProvider), accent);
    }
};

// The guiless main creates a QCoreApplication: the tests get an event loop for their coroutines
// without needing a display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
