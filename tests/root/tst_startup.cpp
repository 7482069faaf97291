#include "account/powersyncservice.h"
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
#include <QUuid>

namespace {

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
    int m_folder = 0;

    QString freshFolder() { return m_dir.filePath(QString::number(++m_folder)); }

    StartupPlatform platformFor(const QString &folder, Run &run)
    {
        StartupPlatform p;
        p.dataDirectory = folder;
        p.onStep = [&run](StartupStep s) { run.steps << s; };
        p.dockWindow = [&run](double width, bool) { run.dockWidths << width; };
        return p;
    }

    Run start(const QStringList &arguments, const QString &folder, std::function<void(StartupPlatform &)> adjust = {})
    {
        Run run;
        StartupPlatform p = platformFor(folder, run);
        if (adjust)
            adjust(p);
        const int id = logging::onRecord([&run](const logging::LogRecord &r) {
            run.lines << r.loggerName + QStringLiteral(": ") + r.message + (r.error ? u' ' + *r.error : QString());
        });
        try {
            run.container = runTask(runStartup(arguments, p));
        } catch (...) {
            logging::unsubscribe(id);
            throw;
        }
        logging::unsubscribe(id);
        return run;
    }

private slots:
    void init()
    {
        startupFlags() = StartupFlags{};
        setDefaultPageTransition(PageTransition::platform());
    }

    void runsItsStepsInOrder()
    {
        const Run run = start({}, freshFolder());
        const QList<StartupStep> expected{StartupStep::logLevel,       StartupStep::urlProtocol, StartupStep::preferences,
                                          StartupStep::services,       StartupStep::pluralRules, StartupStep::desktop,
                                          StartupStep::pageTransition, StartupStep::overrides,   StartupStep::container};
        QCOMPARE(run.steps, expected);
        QCOMPARE(defaultPageTransition(), PageTransition::fade());
        QVERIFY(run.container->read(persistenceProvider));
        QVERIFY(run.container->read(powerSyncServiceProvider)->database().isInitialized());
        QCOMPARE(*run.container->read(argumentsProvider), QStringList());
        QVERIFY(run.container->read(accentColorProvider)->isValid());
        QVERIFY(run.lines.contains("SupabaseService: Startup sanity [supabase.initialize]: Supabase not initialized"));
    }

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
        QCOMPARE(logging::rootLevel().value, level);
        QCOMPARE(*run.container->read(argumentsProvider), arguments);
    }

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
            QVERIFY(!QUuid::fromString(deviceId).isNull());
            QCOMPARE(QUuid::fromString(deviceId).version(), QUuid::Random);
            QCOMPARE(deviceId, deviceId.toLower());
            QCOMPARE(run.dockWidths, QList<double>{480});
            prefs->setInt("primary_color", 0xFF112233);
            prefs->setDouble("window_width", 400);
        }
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

    void aStoredLocaleIsAppliedBeforeTheFirstFrame()
    {
        const QString folder = freshFolder();
        QDir().mkpath(folder);
        {
            PreferencesService prefs(QDir(folder).filePath("preferences.json"));
            prefs.setString("locale", "zh-Hant");
        }
        const Run run = start({}, folder);
        QCOMPARE(TranslationRegistry::instance().currentLocale(), AppLocale::zhHant);
        QVERIFY(!TranslationRegistry::instance().followsDevice());
        QCOMPARE(run.container->read(settingsProvider)->current().locale, std::optional<AppLocale>(AppLocale::zhHant));
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
    }

    void trayAndUrlFailuresAreLoggedAndSurvived()
    {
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
        QList<StartupStep> steps;
        StartupPlatform p;
        p.dataDirectory = freshFolder();
        p.onStep = [&steps](StartupStep s) { steps << s; };
        p.initWindowManager = [] { throw AppException("no display"); };
        QCOMPARE(thrownMessage([&] { runTask(runStartup({}, p)); }), QString("no display"));
        QCOMPARE(steps.last(), StartupStep::desktop);
        QCOMPARE(defaultPageTransition(), PageTransition::platform());
    }

    void accentChain_data()
    {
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

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
