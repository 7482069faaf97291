/*
 * Reads the application's services out of a ServiceContainer and checks what comes back. Reading
 * an unfilled provider throws a message, repeated reads hand out one shared object, and an
 * override decides what a later read returns. Every test makes its own container, so nothing built
 * or overridden in one case reaches the next. The database case sets its overrides before the
 * first read of databaseProvider, and the prompt and category lists then load through the same
 * container.
 */
#include "account/powersyncservice.h"
#include "core/log.h"
#include "data/appdatabase.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "core/preferencesservice.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

class TestServiceContainer final : public QObject {
    Q_OBJECT
private slots:
    void unfilledProviders_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("persistence") << 0 << "persistenceProvider not initialized";
        QTest::newRow("sync service") << 1 << "powerSyncServiceProvider not initialized";
        QTest::newRow("accent colour") << 2 << "not initialized";
        // Row 3 takes the default branch below and reads databaseProvider; the message names the
        // sync service, because the failure comes from the dependency and passes through the
        // database's own provider.
        QTest::newRow("database needs the sync service") << 3 << "powerSyncServiceProvider not initialized";
    }
    void unfilledProviders()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        ServiceContainer c;
        const QString thrown = thrownMessage([&] {
            switch (which) {
            case 0: c.read(persistenceProvider); break;
            case 1: c.read(powerSyncServiceProvider); break;
            case 2: c.read(accentColorProvider); break;
            default: c.read(databaseProvider);
            }
        });
        QCOMPARE(thrown, message);
    }

    void buildsOnceAndTakesOverrides()
    {
        ServiceContainer c;
        QVERIFY(c.read(argumentsProvider)->isEmpty());
        // The raw pointers are compared, so two equal but separate lists would fail here.
        QCOMPARE(c.read(argumentsProvider).get(), c.read(argumentsProvider).get());
        ServiceContainer started;
        started.override(argumentsProvider, std::make_shared<QStringList>(QStringList{"-v"}));
        QCOMPARE(*started.read(argumentsProvider), QStringList{"-v"});
    }

    void databaseFollowsTheSyncService()
    {
        QTemporaryDir dir;
        auto prefs = std::make_shared<PreferencesService>(dir.filePath("prefs.json"));
        // The database is declared before the container, so it is destroyed after it and outlives
        // the service built on it.
        auto syncDb = SyncDatabase::create(dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        ServiceContainer c;
        c.override(persistenceProvider, prefs);
        c.override(powerSyncServiceProvider, std::make_shared<PowerSyncService>(*syncDb, *prefs));
        const auto db = c.read(databaseProvider);
        QCOMPARE(c.read(databaseProvider).get(), db.get());
        const SqlRows rows = runTask(db->query("SELECT count(*) FROM prompt_entries"));
        // A count gives one row even for an empty table, so front() is valid here.
        QCOMPARE(rows.front().at(0).toInteger(), 0);
        // The lists come up on the same database and load.
        const auto prompts = c.read(promptsProvider);
        const auto categories = c.read(categoriesProvider);
        // Loading finishes on the event loop, which this macro keeps running until the flag is set
        // or the wait times out.
        QTRY_VERIFY(prompts->state().loaded);
        QTRY_VERIFY(categories->state().loaded);
    }
};

QTEST_GUILESS_MAIN(TestServiceContainer)
#include "tst_servicecontainer.moc"
