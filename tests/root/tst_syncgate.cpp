// Account switches against the local server, end to end: the auth listener
// reports each sign-in and sign-out, the sync gate handles the device's
// local data and connects, and another account's data is offered in the app
// root's "Import local data?" dialog. Two devices (two database files, each
// with its own sync worker) and fresh accounts per case.
#include "account/accountswitch.h"
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "account/restclient.h"
#include "account/screens/localdataoffer.h"
#include "account/syncgate.h"
#include "appfixture.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/appdatabase.h"
#include "data/languagesource.h"
#include "data/promptsprovider.h"
#include "library/homestartuptasks.h"
#include "root/appmain.h"
#include "root/authlistener.h"
#include "settings/datadeletion.h"
#include "settings/libraryexport.h"
#include "settings/libraryimport.h"
#include "settings/settingscontroller.h"
#include "shell/dialogs.h"
#include "shell/navigator.h"
#include "shell/pendingstartupwork.h"
#include "shell/providers.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"
#include "testbackend.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>

namespace {
QStringList g_lines;

constexpr int kWaitMs = 15000;
const QString kPassword = QStringLiteral("secret-pass-1");

QStringList linesWith(const QString &text) { return g_lines.filter(text); }

// One installation of the app: its preferences, its database file, its
// sync service with its own worker, the auth listener and the sync gate.
// Only one device at a time follows the process's auth client; the other
// joins the signed-in account when told to.
struct Device {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesService> prefs;
    std::unique_ptr<SyncDatabase> db;
    std::shared_ptr<PowerSyncService> service;
    AuthListener *listener = nullptr;
    std::shared_ptr<SyncGateNotifier> gate;
    std::unique_ptr<ServiceContainer> container;
    std::unique_ptr<QQuickView> view;
    // The prompt list of this device, once startList made it.
    std::unique_ptr<db::AppDatabase> appDb;
    LanguageSource language;
    std::unique_ptr<PromptsProvider> prompts;

    explicit Device(bool followAuth)
    {
        prefs = std::make_shared<PreferencesService>(dir.filePath("prefs.json"));
        db = SyncDatabase::create(dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        runTask(db->waitForInit());
        service =
            std::shared_ptr<PowerSyncService>(new PowerSyncService(*db, *prefs), [](PowerSyncService *s) { delete s; });
        service->setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        if (followAuth) {
            listener = new AuthListener(*service, backendAuth(), service.get());
            runTask(listener->listenToAuth());
        }
        gate = std::make_shared<SyncGateNotifier>(*service);
        runTask(gate->idle());
    }
    ~Device()
    {
        prompts.reset();
        appDb.reset();
        view.reset();
        container.reset();
        gate.reset();
        runTask(service->disconnectSync());
    }

    // The app root over this device, with the offer of local data watched.
    void showAppRoot()
    {
        testsupport::skipPlatformStartupTasks();
        container = std::make_unique<ServiceContainer>();
        container->override(persistenceProvider, prefs);
        container->override(powerSyncServiceProvider, service);
        container->override(accentColorProvider, std::make_shared<QColor>(QColor(0, 0x97, 0xA7)));
        container->override(syncProvider, gate);
        view = std::make_unique<QQuickView>();
        ::showAppRoot(*view, *container);
        startSyncGate(*container);
        view->resize(460, 800);
        view->show();
    }
    QObject *find(const QString &name) const
    {
        return view ? testsupport::findNamed(view->rootObject(), name, false) : nullptr;
    }

    void startList()
    {
        appDb = std::make_unique<db::AppDatabase>(*db);
        prompts = std::make_unique<PromptsProvider>(*prefs, *appDb, *service, language);
    }
    // The live prompts' titles in the order the list shows them.
    QStringList listedTitles() const
    {
        QStringList out;
        for (const model::PromptEntry &p : prompts->state().prompts)
            if (!p.whenDeleted)
                out << p.title;
        return out;
    }
    // A new prompt made as the editor makes it, in the category of the first listed one.
    void addPromptThroughList(const QString &title, bool newOnTop)
    {
        const QString id = db::newUuidDefault();
        const model::PromptEntry prompt{id,
                                        id,
                                        title,
                                        QStringLiteral("Body"),
                                        prompts->state().prompts.first().categoryId,
                                        DateTime::nowUtc(),
                                        std::nullopt};
        runTask(prompts->upsertPrompt(prompt, newOnTop, true));
    }

    void settle()
    {
        if (listener)
            runTask(listener->idle());
        runTask(gate->idle());
    }
    // The other device signs in as whoever the auth client holds.
    void join()
    {
        service->setSignedIn(true);
        settle();
    }
    QString deviceId() const { return service->deviceId(); }

    void addCategory(const QString &table, const QString &owner, const QString &id, const QString &name,
                     const QString &updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
    {
        runTask(db->pool().writeTransaction([=](SqliteConnection &c) {
            c.execute(
                "INSERT INTO " + table
                    + " (id, user_id, origin_id, name, color, icon, created_at, updated_at, "
                      "sort_order, last_modified_by) VALUES (?, ?, ?, ?, 0, 0, '2026-01-01T00:00:00.000Z', ?, 0, ?)",
                {id, owner, id, name, updatedAt, owner});
        }));
    }
    void addPrompt(const QString &table, const QString &owner, const QString &id, const QString &categoryId,
                   const QString &title, double sortOrder = 0,
                   const QString &updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
    {
        runTask(db->pool().writeTransaction([=](SqliteConnection &c) {
            c.execute("INSERT INTO " + table
                          + " (id, user_id, origin_id, category_id, title, prompt, created_at, "
                            "updated_at, sort_order, last_modified_by) VALUES (?, ?, ?, ?, ?, 'Body', "
                            "'2026-01-01T00:00:00.000Z', ?, ?, ?)",
                      {id, owner, id, categoryId, title, updatedAt, sortOrder, owner});
        }));
    }
    void run(const QString &sql, const SqlParams &params = {})
    {
        runTask(db->pool().writeTransaction([=](SqliteConnection &c) { c.execute(sql, params); }));
    }
    int count(const QString &table, const QString &owner) const
    {
        const auto row = db->pool().readOne("SELECT count(*) AS n FROM " + table + " WHERE user_id = ?", {owner});
        return row ? int(row->value(u"n").toInteger().value_or(-1)) : -1;
    }
    // title of each prompt of the owner, by origin id.
    QMap<QString, QString> titles(const QString &table, const QString &owner) const
    {
        QMap<QString, QString> out;
        for (const SqlRow &row : db->pool().read("SELECT origin_id, title FROM " + table
                                                     + " WHERE user_id = ? "
                                                       "AND deleted_at IS NULL",
                                                 {owner}))
            out.insert(row.value(u"origin_id").toText(), row.value(u"title").toText());
        return out;
    }
    qint64 queued() const { return db->uploadQueueStats().count; }
    bool waitForUploads() const
    {
        return QTest::qWaitFor([this] { return db->uploadQueueStats().count == 0; }, kWaitMs);
    }
};

// The account's live prompts on the server: origin id → title.
QMap<QString, QString> serverTitles()
{
    QMap<QString, QString> out;
    const QJsonArray rows = runTask(
        backendRest()->select(QStringLiteral("prompt_entries"), QStringLiteral("id,origin_id,title,deleted_at"), {}));
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        if (row.value("deleted_at").isNull())
            out.insert(row.value("origin_id").toString(), row.value("title").toString());
    }
    return out;
}

// An export file of a library: prompts spread over the categories.
QByteArray libraryFile(int categories, int prompts, const QString &prefix = QStringLiteral("lib"))
{
    QJsonArray categoryList;
    for (int i = 0; i < categories; ++i) {
        const QString id = prefix + QStringLiteral("-cat-%1").arg(i, 2, 10, QChar('0'));
        categoryList << QJsonObject{{"id", id},
                                    {"originId", id},
                                    {"name", QStringLiteral("Category %1").arg(i)},
                                    {"color", 4280391411.0},
                                    {"icon", 983627}};
    }
    QJsonArray promptList;
    for (int i = 0; i < prompts; ++i) {
        const QString id = prefix + QStringLiteral("-p-%1").arg(i, 5, 10, QChar('0'));
        promptList << QJsonObject{
            {"id", id},
            {"originId", id},
            {"title", QStringLiteral("Prompt %1").arg(i)},
            {"prompt", QStringLiteral("Body %1").arg(i)},
            {"categoryId", prefix + QStringLiteral("-cat-%1").arg(i % categories, 2, 10, QChar('0'))},
            {"timestamp", "2026-01-01T00:00:00.000Z"}};
    }
    return QJsonDocument(QJsonObject{{"type", "brindlewick"}, {"categories", categoryList}, {"prompts", promptList}})
        .toJson(QJsonDocument::Compact);
}

// Server rows by id: id → deleted (true when in the trash).
QMap<QString, bool> serverPromptIds()
{
    QMap<QString, bool> out;
    const QJsonArray rows =
        runTask(backendRest()->select(QStringLiteral("prompt_entries"), QStringLiteral("id,deleted_at"), {}));
    for (const QJsonValue &v : rows)
        out.insert(v.toObject().value("id").toString(), !v.toObject().value("deleted_at").isNull());
    return out;
}
} // namespace

class TestSyncGate final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    int m_accounts = 0;

    // A fresh account on the server.
    QString newAccount(const QString &name)
    {
        const QString email = QStringLiteral("%1-%2@example.com").arg(name).arg(++m_accounts);
        m_backend->signUp(email.toStdString(), kPassword.toStdString());
        return email;
    }
    void signIn(Device &device, const QString &email)
    {
        runTask(backendAuth()->signInWithPassword(email, kPassword));
        device.settle();
    }
    void signOut(Device &device)
    {
        runTask(backendAuth()->signOut());
        device.settle();
    }
    static QString currentUser() { return backendAuth()->currentUser()->id; }
    void fault(const QString &path, const QString &method, int count)
    {
        const QJsonObject spec{{"path", path}, {"method", method}, {"status", 503}, {"count", count}};
        QCOMPARE(m_backend->raw("POST", "/_test/faults", QJsonDocument(spec).toJson().toStdString(), {}).status, 201);
    }

    // The dialog in light, dark and Arabic, for a look by eye (run under Xvfb).
    void takeShots(Device &device)
    {
        const QString folder = qEnvironmentVariable("BW_SYNCGATE_SHOTS");
        SettingsController &settings = *device.container->read(settingsControllerProvider);
        const auto shoot = [&](const QString &name) {
            QTest::qWait(500);
            device.view->grabWindow().save(folder + "/import-local-data-" + name + ".png");
        };
        shoot("light");
        runTask(settings.setThemeMode(ThemeMode::dark));
        shoot("dark");
        runTask(settings.setLocale(AppLocale::ar));
        shoot("ar");
        runTask(settings.setLocale(AppLocale::en));
        runTask(settings.setThemeMode(ThemeMode::light));
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) { g_lines += logging::formatLogRecord(r); });
        if (qEnvironmentVariableIsSet("BW_TEST_LOG")) {
            logging::setRootLevel(logging::kAll);
            logging::onRecord(logging::printLogRecord);
        }
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        BackendConfig c;
        c.projectUrl = QUrl(QString::fromStdString(m_backend->baseUrl()));
        c.publishableKey = QString::fromStdString(m_backend->publishableKey());
        c.syncEndpoint = c.projectUrl;
        initializeBackend(std::make_unique<AuthClient>(c, m_store));
    }
    void init()
    {
        g_lines.clear();
        m_backend->raw("DELETE", "/_test/faults", "", {});
    }
    void cleanup()
    {
        if (backendAuth()->currentSession())
            runTask(backendAuth()->signOut());
    }
    void cleanupTestCase() { resetBackend(); }

    // Building the gate while signed out changes nothing.
    void initRunWhileSignedOut()
    {
        Device device(true);
        QVERIFY(!device.gate->state().syncEnabled);
        QVERIFY(!device.gate->state().signedIn);
        QVERIFY(device.gate->state().configured);
        QVERIFY(!linesWith("[SyncProvider] Applying sync gate: {reason: init, configured: true, signedIn: false, "
                           "canSync: false}")
                     .isEmpty());
    }

    // The first sign-in on a device imports what was made without an
    // account, unasked; another device of the account then sees it.
    void firstSignInImportsLocalData()
    {
        Device device(true);
        const QString owner = device.deviceId();
        device.addCategory("prompt_categories_local", owner, "cat-local", "Work");
        device.addPrompt("prompt_entries_local", owner, "p-local-1", "cat-local", "Draft one", 0);
        device.addPrompt("prompt_entries_local", owner, "p-local-2", "cat-local", "Draft two", 1);
        signIn(device, newAccount("first"));
        const QString user = currentUser();

        QVERIFY(device.service->syncFlagForUser());
        QVERIFY(device.gate->state().syncEnabled);
        QVERIFY(!device.service->pendingLocalImport());
        QCOMPARE(device.count("prompt_entries_local", owner), 0);
        QCOMPARE(device.titles("prompt_entries", user),
                 (QMap<QString, QString>{{"p-local-1", "Draft one"}, {"p-local-2", "Draft two"}}));
        QCOMPARE(device.prefs->getString("last_signed_in_user_id"), std::optional<QString>(user));
        QVERIFY(!linesWith("[SyncProvider] Applying sync gate: {reason: signed in").isEmpty());
        QVERIFY(device.waitForUploads());
        QCOMPARE(serverTitles(), (QMap<QString, QString>{{"p-local-1", "Draft one"}, {"p-local-2", "Draft two"}}));

        Device other(false);
        other.join();
        QTRY_COMPARE_WITH_TIMEOUT(other.titles("prompt_entries", user), device.titles("prompt_entries", user), kWaitMs);
    }

    // New prompts go where the setting for new items puts them, and the two
    // devices of an account show one order: also the device whose first
    // sign-in merged its local library into the account.
    void newPromptsInOneOrderOnBothDevices_data()
    {
        QTest::addColumn<bool>("newOnTop");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("new items at top")
            << true << QStringList{"From device two", "Synced prompt A", "One", "Two", "Three"};
        QTest::newRow("new items at the end")
            << false << QStringList{"One", "Two", "Three", "Synced prompt A", "From device two"};
    }
    void newPromptsInOneOrderOnBothDevices()
    {
        QFETCH(bool, newOnTop);
        QFETCH(QStringList, expected);
        Device first(true);
        const QString owner = first.deviceId();
        // Ids are the server's keys across accounts: each case has its own.
        const QString tag = newOnTop ? QStringLiteral("-top") : QStringLiteral("-end");
        first.addCategory("prompt_categories_local", owner, "cat-tr" + tag, "Translation");
        first.addPrompt("prompt_entries_local", owner, "p-one" + tag, "cat-tr" + tag, "One", 0);
        first.addPrompt("prompt_entries_local", owner, "p-two" + tag, "cat-tr" + tag, "Two", 1);
        first.addPrompt("prompt_entries_local", owner, "p-three" + tag, "cat-tr" + tag, "Three", 2);
        first.startList();
        signIn(first, newAccount("order"));
        QTRY_VERIFY_WITH_TIMEOUT(!linesWith("Post-sync sort_order normalization complete: ").isEmpty(), kWaitMs);
        QVERIFY(first.waitForUploads());
        QTRY_COMPARE_WITH_TIMEOUT(first.listedTitles(), (QStringList{"One", "Two", "Three"}), kWaitMs);

        Device second(false);
        second.startList();
        second.join();
        QTRY_COMPARE_WITH_TIMEOUT(second.listedTitles(), (QStringList{"One", "Two", "Three"}), kWaitMs);

        first.addPromptThroughList("Synced prompt A", newOnTop);
        QVERIFY(first.waitForUploads());
        QTRY_COMPARE_WITH_TIMEOUT(second.listedTitles().size(), 4, kWaitMs);
        second.addPromptThroughList("From device two", newOnTop);
        QVERIFY(second.waitForUploads());
        QTRY_COMPARE_WITH_TIMEOUT(second.listedTitles(), expected, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(first.listedTitles(), expected, kWaitMs);
    }

    // Signing out keeps the library on the device; edits made meanwhile
    // (a changed title, a prompt deleted for good) reach the account at the
    // next sign-in of the same user, under the same ids.
    void sameUserAfterOfflineEdits()
    {
        Device device(true);
        const QString email = newAccount("same");
        signIn(device, email);
        const QString user = currentUser();
        const QString owner = device.deviceId();
        device.addCategory("prompt_categories", user, "cat-s", "Notes");
        device.addPrompt("prompt_entries", user, "p-keep", "cat-s", "Keep", 0);
        device.addPrompt("prompt_entries", user, "p-edit", "cat-s", "Before", 1);
        device.addPrompt("prompt_entries", user, "p-gone", "cat-s", "Gone", 2);
        QVERIFY(device.waitForUploads());

        signOut(device);
        QVERIFY(!device.service->syncFlagForUser());
        QVERIFY(!linesWith("Snapshot local staging complete: ").isEmpty());
        QCOMPARE(device.count("prompt_entries_local", owner), 3);
        QCOMPARE(device.count("prompt_entries", user), 0);

        device.run("UPDATE prompt_entries_local SET title = 'After', updated_at = '2026-06-01T00:00:00.000Z' "
                   "WHERE id = 'p-edit'");
        device.run("DELETE FROM prompt_entries_local WHERE id = 'p-gone'");
        g_lines.clear();
        signIn(device, email);

        QVERIFY(device.service->syncFlagForUser());
        QVERIFY(!linesWith("Applying local staging delta: ").isEmpty());
        QCOMPARE(device.count("prompt_entries_local", owner), 0);
        QVERIFY(device.waitForUploads());
        QCOMPARE(serverTitles(), (QMap<QString, QString>{{"p-keep", "Keep"}, {"p-edit", "After"}}));
        const QMap<QString, bool> ids = serverPromptIds();
        QCOMPARE(ids.keys(), (QStringList{"p-edit", "p-gone", "p-keep"}));
        QVERIFY(ids.value("p-gone")); // the deletion arrives as a tombstone
    }

    // Another account signs in while the device holds the previous one's
    // changed copy: the app root asks once, and the answer is carried out;
    // a dismissed dialog leaves everything pending.
    void anotherUserWithChangedData_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("import") << "importLocalDataImport";
        QTest::newRow("discard") << "importLocalDataDiscard";
        QTest::newRow("dismissed") << "";
    }
    void anotherUserWithChangedData()
    {
        QFETCH(QString, answer);
        Device device(true);
        device.showAppRoot();
        QVERIFY(QTest::qWaitForWindowExposed(device.view.get()));
        // The home screen's first-frame tasks end, and with them their hold
        // on the start-up work, before this case opens it on its own.
        QTest::qWait(int(HomeStartupTasks::kBarsCheckDelay.count()) + 300);
        signIn(device, newAccount("ann"));
        const QString ann = currentUser();
        device.addCategory("prompt_categories", ann, "cat-ann-" + answer, "Ann's");
        device.addPrompt("prompt_entries", ann, "p-ann-" + answer, "cat-ann-" + answer, "Ann's prompt");
        QVERIFY(device.waitForUploads());
        signOut(device);
        device.run("UPDATE prompt_entries_local SET title = 'Edited offline', "
                   "updated_at = '2026-06-01T00:00:00.000Z'");

        // The first-run pages are on show: the offer waits for them.
        resetPendingCompleter();
        signIn(device, newAccount("bob"));
        const QString bob = currentUser();
        QVERIFY(device.service->syncFlagForUser()); // Bob syncs meanwhile
        QVERIFY(device.service->pendingLocalImport());
        QVERIFY(!linesWith("Local staging data detected for different user: ").isEmpty());
        QTest::qWait(200);
        QCOMPARE(Dialogs::instance()->openCount(), 0);
        completePendingStartupWork();
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = device.find("importLocalDataDialog")));
        // A second request while the first is on show opens nothing more.
        runTask(offerLocalDataMerge(*device.container));
        QCOMPARE(Dialogs::instance()->openCount(), 1);
        if (qEnvironmentVariableIsSet("BW_SYNCGATE_SHOTS") && answer.isEmpty())
            takeShots(device);
        if (answer.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "close");
            QTRY_VERIFY(!device.find("importLocalDataDialog"));
            QTRY_COMPARE(Dialogs::instance()->openCount(), 0);
            QVERIFY(device.service->pendingLocalImport());
            QCOMPARE(device.titles("prompt_entries_local", device.deviceId()).values(), QStringList{"Edited offline"});
            QCOMPARE(device.prefs->getString("last_signed_in_user_id"), std::optional<QString>(ann));
            return;
        }
        QObject *choice = nullptr;
        QTRY_VERIFY((choice = device.find(answer)));
        QMetaObject::invokeMethod(choice, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!device.service->pendingLocalImport(), kWaitMs);
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);

        QCOMPARE(device.count("prompt_entries_local", device.deviceId()), 0);
        QCOMPARE(device.prefs->getString("last_signed_in_user_id"), std::optional<QString>(bob));
        QVERIFY(device.waitForUploads());
        if (answer == QLatin1String("importLocalDataImport")) {
            QCOMPARE(serverTitles().values(), QStringList{"Edited offline"});
        } else {
            QVERIFY(!linesWith("Discarded local staging data: ").isEmpty());
            QVERIFY(serverTitles().isEmpty());
        }
    }

    // A copy nobody touched is thrown away without asking; the upload queue
    // of the previous account is empty, so nothing is lost.
    void anotherUserWithUnchangedData()
    {
        Device device(true);
        signIn(device, newAccount("carl"));
        const QString carl = currentUser();
        device.addCategory("prompt_categories", carl, "cat-carl", "Carl's");
        device.addPrompt("prompt_entries", carl, "p-carl", "cat-carl", "Carl's prompt");
        QVERIFY(device.waitForUploads());
        signOut(device);
        QCOMPARE(device.count("prompt_entries_local", device.deviceId()), 1);

        signIn(device, newAccount("dora"));
        QVERIFY(device.service->syncFlagForUser());
        QVERIFY(!device.service->pendingLocalImport());
        QVERIFY(!linesWith("Discarded unchanged local staging snapshot: ").isEmpty());
        QCOMPARE(device.count("prompt_entries_local", device.deviceId()), 0);
        QCOMPARE(device.count("prompt_entries", carl), 0);
        QVERIFY(serverTitles().isEmpty());
    }

    // A merge that fails keeps sync off and the staged rows; the next run of
    // the gate merges them.
    void failingMergeKeepsSyncOff()
    {
        Device device(true);
        const QString owner = device.deviceId();
        device.addCategory("prompt_categories_local", owner, "cat-f", "Kept");
        device.addPrompt("prompt_entries_local", owner, "p-f", "cat-f", "Kept prompt");
        fault("/rest/v1/prompt_categories", "GET", 100);
        fault("/rest/v1/prompt_entries", "GET", 100);
        signIn(device, newAccount("fail"));
        const QString user = currentUser();

        QVERIFY(!device.service->syncFlagForUser());
        QVERIFY(!device.gate->state().syncEnabled);
        QVERIFY(!linesWith("[PowerSyncService] Failed to merge local data for ").isEmpty());
        QVERIFY(!linesWith("Keeping sync disabled because local staging data could not be merged: ").isEmpty());
        QCOMPARE(device.count("prompt_entries_local", owner), 1);
        QCOMPARE(device.count("prompt_categories_local", owner), 1);
        QVERIFY(!device.prefs->getString("last_signed_in_user_id"));

        m_backend->raw("DELETE", "/_test/faults", "", {});
        device.gate->applySyncGate(QStringLiteral("signed in"));
        device.settle();
        QVERIFY(device.service->syncFlagForUser());
        QCOMPARE(device.count("prompt_entries_local", owner), 0);
        QCOMPARE(device.titles("prompt_entries", user), (QMap<QString, QString>{{"p-f", "Kept prompt"}}));
    }

    // Edits still queued at sign-out are never dropped unasked: the same
    // account's next sign-in sends them, and another account's sign-in
    // offers them instead of discarding the copy.
    void signOutWithQueuedUploads_data()
    {
        QTest::addColumn<bool>("sameUser");
        QTest::newRow("same user") << true;
        QTest::newRow("another user") << false;
    }
    void signOutWithQueuedUploads()
    {
        QFETCH(bool, sameUser);
        Device device(true);
        const QString email = newAccount("queue");
        signIn(device, email);
        const QString user = currentUser();
        device.addCategory("prompt_categories", user, "cat-q", "Queued");
        QVERIFY(device.waitForUploads());
        fault("/rest/v1/rpc/upsert_prompt_entries_guarded", "POST", 1000);
        fault("/rest/v1/prompt_entries", "", 1000);
        device.addPrompt("prompt_entries", user, "p-q", "cat-q", "Not yet sent");
        QTest::qWait(500);
        QVERIFY(device.queued() > 0);

        signOut(device);
        QVERIFY(!linesWith("Keeping the synced cache on sign out: uploads are still pending: ").isEmpty());
        QCOMPARE(device.titles("prompt_entries_local", device.deviceId()),
                 (QMap<QString, QString>{{"p-q", "Not yet sent"}}));
        m_backend->raw("DELETE", "/_test/faults", "", {});

        if (sameUser) {
            signIn(device, email);
            QVERIFY(device.service->syncFlagForUser());
            QVERIFY(device.waitForUploads());
            QCOMPARE(serverTitles(), (QMap<QString, QString>{{"p-q", "Not yet sent"}}));
        } else {
            signIn(device, newAccount("other"));
            QVERIFY(!linesWith("Queued uploads of the previous account kept only in local staging: ").isEmpty());
            QVERIFY(linesWith("Discarded unchanged local staging snapshot: ").isEmpty());
            QVERIFY(device.service->pendingLocalImport());
            QCOMPARE(device.titles("prompt_entries_local", device.deviceId()),
                     (QMap<QString, QString>{{"p-q", "Not yet sent"}}));
        }
    }

    // Straight from one account to another: the gate closes for the first
    // and opens for the second, with the first one's library set aside.
    void directSwitchRunsTheGate()
    {
        Device device(true);
        signIn(device, newAccount("eve"));
        const QString eve = currentUser();
        device.addCategory("prompt_categories", eve, "cat-eve", "Eve's");
        QVERIFY(device.waitForUploads());
        g_lines.clear();
        signIn(device, newAccount("finn"));
        const QString finn = currentUser();
        QVERIFY(finn != eve);
        QVERIFY(!linesWith("Clearing PowerSync synced cache: {reason: auth user switch").isEmpty());
        QVERIFY(!linesWith("Cleared pending CRUD on user switch: ").isEmpty());
        QVERIFY(device.service->syncFlagForUser());
        QVERIFY(device.gate->state().syncEnabled);
        QCOMPARE(device.prefs->getString("active_user_id"), std::optional<QString>(finn));
        QCOMPARE(device.prefs->getString("last_signed_in_user_id"), std::optional<QString>(finn));
        QCOMPARE(device.count("prompt_categories", eve), 0);
        QTRY_VERIFY_WITH_TIMEOUT(device.service->currentStatus().connected, kWaitMs);
    }

    // One library file imported while signed out on two devices, which keeps
    // the file's ids on both; the first device signs in as one account, the
    // second as another. Ids are unique on the server across accounts, so
    // the second account's merge must not keep them: it ends with the whole
    // library on the device and on the server, under ids of its own, and
    // the first account's rows stay as they were.
    void oneLibraryFileOnTwoAccounts()
    {
        constexpr int kCategories = 12;
        constexpr int kPrompts = 2000;
        const QByteArray file = libraryFile(kCategories, kPrompts);
        auto first = std::make_unique<Device>(false);
        Device second(false);
        for (Device *device : {first.get(), &second}) {
            db::AppDatabase database(*device->db);
            runTask(importLibraryFile(file, database, *device->service, *device->prefs));
            QCOMPARE(device->count("prompt_entries_local", device->deviceId()), kPrompts);
        }

        const QString xEmail = newAccount("holder");
        runTask(backendAuth()->signInWithPassword(xEmail, kPassword));
        const QString x = currentUser();
        first->join();
        QVERIFY(first->service->syncFlagForUser());
        QVERIFY(first->waitForUploads());
        const QMap<QString, QString> xTitles = serverTitles();
        const QMap<QString, bool> xIds = serverPromptIds();
        QCOMPARE(xTitles.size(), kPrompts);
        first.reset(); // that device goes away, still signed in as X

        runTask(backendAuth()->signOut());
        runTask(backendAuth()->signInWithPassword(newAccount("second"), kPassword));
        const QString y = currentUser();
        second.join();
        QVERIFY(second.service->syncFlagForUser());
        QVERIFY(second.waitForUploads());
        QCOMPARE(serverTitles(), xTitles);
        const QMap<QString, bool> yIds = serverPromptIds();
        QCOMPARE(yIds.size(), kPrompts);
        for (const QString &id : yIds.keys())
            QVERIFY2(!xIds.contains(id), qPrintable(id));
        const QJsonArray categories =
            runTask(backendRest()->select(QStringLiteral("prompt_categories"), QStringLiteral("id,origin_id"), {}));
        QCOMPARE(categories.size(), kCategories);

        // What the server holds is what the device keeps once its download
        // has caught up: a device of Y that starts from nothing sees the same.
        Device third(false);
        third.join();
        QTRY_COMPARE_WITH_TIMEOUT(third.titles("prompt_entries", y).size(), kPrompts, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(second.titles("prompt_entries", y), xTitles, kWaitMs);
        QCOMPARE(second.count("prompt_entries", y), kPrompts);
        QCOMPARE(second.count("prompt_entries_local", second.deviceId()), 0);
        QCOMPARE(second.queued(), 0);
        // Nothing was even sent under the first account's ids.
        QVERIFY(linesWith("Guarded upsert affected fewer rows than expected: ").isEmpty());

        runTask(backendAuth()->signInWithPassword(xEmail, kPassword));
        QCOMPARE(currentUser(), x);
        QCOMPARE(serverPromptIds(), xIds);
        QCOMPARE(serverTitles(), xTitles);
    }

    // An export of another account (its ids are that account's on the
    // server) imported while signed out, then the same account as before
    // signs in again: the merge back keeps only the ids the account holds,
    // so the library arrives whole under fresh ids, and the other account's
    // rows stay as they were.
    void anotherAccountsExportAfterSignOut()
    {
        constexpr int kCategories = 12;
        constexpr int kPrompts = 2000;
        const QString xEmail = newAccount("exporter");
        QByteArray file;
        {
            // The other account's library, and its export (under its ids).
            Device exporter(false);
            runTask(backendAuth()->signInWithPassword(xEmail, kPassword));
            exporter.join();
            const QString x = currentUser();
            db::AppDatabase database(*exporter.db);
            runTask(importLibraryFile(libraryFile(kCategories, kPrompts, QStringLiteral("exp")), database,
                                      *exporter.service, *exporter.prefs));
            QVERIFY(exporter.waitForUploads());
            QList<model::PromptCategory> categories;
            for (const SqlRow &r : exporter.db->pool().read(
                     "SELECT id, origin_id, name, color, icon FROM prompt_categories WHERE user_id = ?", {x}))
                categories << model::PromptCategory{r.at(0).toText(),
                                                    r.at(1).toText(),
                                                    r.at(2).toText(),
                                                    r.at(3).toInteger().value_or(0),
                                                    r.at(4).toInteger().value_or(0),
                                                    std::nullopt};
            QList<model::PromptEntry> prompts;
            for (const SqlRow &r : exporter.db->pool().read(
                     "SELECT id, origin_id, title, prompt, category_id FROM prompt_entries WHERE user_id = ?", {x}))
                prompts << model::PromptEntry{r.at(0).toText(), r.at(1).toText(),   r.at(2).toText(), r.at(3).toText(),
                                              r.at(4).toText(), DateTime::nowUtc(), std::nullopt};
            QCOMPARE(prompts.size(), kPrompts);
            file = buildExportJson(categories, prompts, DateTime::nowUtc());
        }
        const QMap<QString, QString> xTitles = serverTitles();
        const QMap<QString, bool> xIds = serverPromptIds();
        QCOMPARE(xTitles.size(), kPrompts);
        runTask(backendAuth()->signOut());

        auto owned = std::make_unique<Device>(true);
        Device &device = *owned;
        const QString yEmail = newAccount("reader");
        signIn(device, yEmail);
        const QString y = currentUser();
        signOut(device);
        {
            db::AppDatabase database(*device.db);
            runTask(importLibraryFile(file, database, *device.service, *device.prefs));
        }
        QCOMPARE(device.count("prompt_entries_local", device.deviceId()), kPrompts);
        signIn(device, yEmail);
        QCOMPARE(currentUser(), y);
        QVERIFY(device.service->syncFlagForUser());
        QVERIFY(device.waitForUploads());
        QCOMPARE(serverTitles(), xTitles);
        for (const QString &id : serverPromptIds().keys())
            QVERIFY2(!xIds.contains(id), qPrintable(id));
        QTRY_COMPARE_WITH_TIMEOUT(device.titles("prompt_entries", y), xTitles, kWaitMs);
        // The merge gave the fresh ids; nothing was sent under the other's.
        QVERIFY(linesWith("Guarded upsert affected fewer rows than expected: ").isEmpty());
        QVERIFY(!linesWith("Resolved same-user prompt merge ids: ")
                     .filter(QStringLiteral("freshIdCount: %1").arg(kPrompts))
                     .isEmpty());
        owned.reset(); // before the sign-in below, which that device would follow

        runTask(backendAuth()->signInWithPassword(xEmail, kPassword));
        QCOMPARE(serverPromptIds(), xIds);
        QCOMPARE(serverTitles(), xTitles);
    }

    // Sync off (signing out) keeps the library on the device in the local
    // tables; sync on again brings it back into the synced ones.
    void syncOffAndOn()
    {
        Device device(true);
        const QString email = newAccount("toggle");
        signIn(device, email);
        const QString user = currentUser();
        device.addCategory("prompt_categories", user, "cat-t", "Toggle");
        device.addPrompt("prompt_entries", user, "p-t", "cat-t", "Stays");
        QVERIFY(device.waitForUploads());

        signOut(device);
        QVERIFY(!device.gate->state().syncEnabled);
        QVERIFY(!device.gate->state().signedIn);
        QCOMPARE(device.titles("prompt_entries_local", device.deviceId()), (QMap<QString, QString>{{"p-t", "Stays"}}));

        signIn(device, email);
        QVERIFY(device.gate->state().syncEnabled);
        QVERIFY(device.gate->state().signedIn);
        QCOMPARE(device.count("prompt_entries_local", device.deviceId()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(device.titles("prompt_entries", user), (QMap<QString, QString>{{"p-t", "Stays"}}),
                                  kWaitMs);
    }

    // Deleting local data leaves the synced cache alone while syncing, and
    // clears it once sync is off.
    void cacheClearingRefusedWhileSyncing()
    {
        Device device(true);
        db::AppDatabase database(*device.db);
        signIn(device, newAccount("cache"));
        const QString user = currentUser();
        device.addCategory("prompt_categories", user, "cat-c", "Cached");
        QVERIFY(device.waitForUploads());

        runTask(deleteLocalData(*device.service, database));
        QVERIFY(
            !linesWith("Skipped clearing synced cache because sync is enabled: {reason: delete local data}").isEmpty());
        QCOMPARE(device.count("prompt_categories", user), 1);
        QVERIFY(device.service->syncFlagForUser());

        device.service->setSyncAllowed(false);
        runTask(deleteLocalData(*device.service, database));
        QVERIFY(!linesWith("Clearing PowerSync synced cache: {reason: delete local data").isEmpty());
        QCOMPARE(device.count("prompt_categories", user), 0);
    }
};

QTEST_MAIN(TestSyncGate)
#include "tst_syncgate.moc"
