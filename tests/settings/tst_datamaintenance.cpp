// Deleting data against the local server: the online deletion leaves no row
// of the user in PostgreSQL (and no account after deleting the account), the
// local deletion empties the device's library; and the small pieces around
// them (error messages, the locale file, the cache folders).
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "data/appdatabase.h"
#include "pgconnection.h"
#include "settings/clearcache.h"
#include "settings/datadeletion.h"
#include "settings/localefile.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

// Lets the optional locale travel through QTest::addColumn and QFETCH, which store values as
// QVariant. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<AppLocale>)

namespace {
// Every formatted log record of the process ends up here. Tests clear it just before the action
// they examine, so that a match cannot stem from their own setup.
QStringList g_lines;

// The ids derive from one argument: "mine-1" gets the category "c-mine-1". That is not the
// category fillServer writes ("mine-c"), so these entries refer to a category that the helper does
// not create.
QJsonObject entry(const QString &id, const QString &userId)
{
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"category_id", "c-" + id},
                       {"title", "Title " + id},
                       {"prompt", "body"},
                       {"created_at", "2025-01-01T00:00:00.000Z"},
                       {"updated_at", "2025-01-01T00:00:00.000Z"},
                       {"deleted_at", QJsonValue::Null},
                       {"sort_order", 1.0},
                       {"last_modified_by", "d1"}};
}

QJsonObject category(const QString &id, const QString &userId)
{
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"name", "Name " + id},
                       {"color", 0xF44336},
                       {"icon", 983627},
                       {"created_at", "2025-01-01T00:00:00.000Z"},
                       {"updated_at", "2025-01-01T00:00:00.000Z"},
                       {"deleted_at", QJsonValue::Null},
                       {"sort_order", 1.0},
                       {"last_modified_by", "d1"}};
}

// A table name cannot be a bound parameter, so it is joined into the SQL and must come from the
// test itself; the user id is bound. A count that cannot be read as an integer gives -1, which no
// expectation of 0 or 1 accepts.
int rowCount(SyncDatabase &db, const QString &table, const QString &userId)
{
    return int(db.pool()
                   .read("SELECT count(*) FROM " + table + " WHERE user_id = ?", {userId})
                   .at(0)
                   .at(0)
                   .toInteger()
                   .value_or(-1));
}
} // namespace

// One backend, one device database and one service serve all slots, so rows and preferences
// outlive a test. Each test uses its own account or id prefix, and cleanup ends the session in
// between.
class TestDataMaintenance final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    std::unique_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_db;
    std::unique_ptr<PowerSyncService> m_service;
    int m_accounts = 0;

    // Rows of the user in PostgreSQL, counted with the server's own rights.
    long long serverRows(const QString &userId)
    {
        // The direct connection does not depend on the user's session, so it can still count after
        // the account is gone. Entries and categories are added up: after one fillServer the sum
        // is 2 + 1 = 3.
        PgConnection pg(m_backend->conninfo());
        const std::string sql = "SELECT (SELECT count(*) FROM public.prompt_entries WHERE user_id = $1::uuid)"
                                " + (SELECT count(*) FROM public.prompt_categories WHERE user_id = $1::uuid)";
        return pg.run(sql, {userId.toStdString()}).integer(0, 0);
    }
    long long accounts(const QString &userId)
    {
        PgConnection pg(m_backend->conninfo());
        return pg.run("SELECT count(*) FROM auth.users WHERE id = $1::uuid", {userId.toStdString()}).integer(0, 0);
    }
    // Writes two entries and one category through the same guarded calls a client uses, with the
    // user's own token. The prefix must be new for each call on this backend, as rows of earlier
    // tests may still be there.
    void fillServer(const QString &token, const QString &userId, const QString &prefix)
    {
        const auto p = m_backend->call(
            "POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
            QJsonObject{{"rows", QJsonArray{entry(prefix + "1", userId), entry(prefix + "2", userId)}}},
            token.toStdString());
        QCOMPARE(p.status, 200);
        const auto c
            = m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_categories_guarded",
                              QJsonObject{{"rows", QJsonArray{category(prefix + "c", userId)}}}, token.toStdString());
        QCOMPARE(c.status, 200);
    }
    void fillSyncedTables(const QString &userId)
    {
        // Writes straight into the device's synced tables without waiting for a download. The ids
        // contain the user id, so calls for different users do not collide. Both inserts share one
        // transaction, so the tables are filled together or not at all.
        runTask(m_db->pool().writeTransaction([userId](SqliteConnection &c) {
            c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                      "updated_at, sort_order) VALUES (?, ?, 'o', 'c', 'T', 'B', '2025-01-01T00:00:00.000Z', "
                      "'2025-01-01T00:00:00.000Z', 0)",
                      {QStringLiteral("local-") + userId, userId});
            c.execute(
                "INSERT INTO prompt_categories (id, user_id, origin_id, name, color, icon, created_at, updated_at, "
                "sort_order) VALUES (?, ?, 'o', 'N', 0, 0, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)",
                {QStringLiteral("cat-") + userId, userId});
        }));
    }
    // A new account, signed in on this device; its id.
    QString signIn()
    {
        // The counter is raised first, giving delete.1, delete.2 and so on. A fresh address is
        // needed because tests that keep the account leave it on the shared backend.
        const QString email = QStringLiteral("delete.%1@example.com").arg(++m_accounts);
        runTask(backendAuth()->signUp(email, "secret-pass-1"));
        // The service is told of the session explicitly, after the sign-up has succeeded.
        m_service->setSignedIn(true);
        return backendAuth()->currentUser()->id;
    }

private slots:
    void initTestCase()
    {
        // The log hook comes first so that nothing logged during the setup is missed. The database
        // is then initialised completely before the service is built on it.
        logging::onRecord([](const logging::LogRecord &r) { g_lines += logging::formatLogRecord(r); });
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        connectToTestBackend(*m_backend, m_store);
        m_prefs = std::make_unique<PreferencesService>(m_dir.filePath("prefs.json"));
        m_db = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        runTask(m_db->waitForInit());
        m_service = std::make_unique<PowerSyncService>(*m_db, *m_prefs);
    }
    void cleanupTestCase()
    {
        // The service was built on the database and has to go before it; the backend connection is
        // released last.
        m_service.reset();
        m_db.reset();
        resetBackend();
    }
    void cleanup()
    {
        // Runs after each test and each data row, so that the next one starts without a session.
        // withoutASessionNothingIsDeletedAndItSaysSo checks exactly that state first.
        endTestSession(*m_backend, *m_service);
    }

    void withoutASessionNothingIsDeletedAndItSaysSo()
    {
        QVERIFY(!backendAuth()->currentSession());
        // Both forms of the deletion, data only and whole account, must report the missing session
        // instead of finishing quietly.
        for (bool account : {false, true}) {
            QCOMPARE(thrownMessage([&] { runTask(deleteOnlineData(*m_service, account)); }), kSessionNotFound);
        }
    }

    void deletingTheDataKeepsTheAccount()
    {
        // Another user's rows must survive.
        const QJsonObject other = m_backend->signUp("bystander@example.com");
        const QString otherId = other.value("user").toObject().value("id").toString();
        fillServer(other.value("access_token").toString(), otherId, "other-");

        const QString id = signIn();
        fillServer(backendAuth()->currentSession()->accessToken, id, "mine-");
        fillSyncedTables(id);
        // The key ends in the id of an entry that fillServer has just written, so it stands for
        // input saved for a prompt that is about to vanish.
        m_prefs->setString("prompt_inputs_mine-1", "{}");
        // Fixes the starting point: without these 3 rows the 0 after the deletion would prove
        // nothing.
        QCOMPARE(serverRows(id), 3);
        g_lines.clear();
        // The second argument chooses between deleting the rows only (false) and deleting the
        // account with them (true).
        runTask(deleteOnlineData(*m_service, false));
        QCOMPARE(serverRows(id), 0);
        QCOMPARE(accounts(id), 1);
        QCOMPARE(serverRows(otherId), 3);
        QCOMPARE(rowCount(*m_db, "prompt_entries", id), 0);
        QCOMPARE(rowCount(*m_db, "prompt_categories", id), 0);
        QVERIFY(!m_prefs->containsKey("prompt_inputs_mine-1"));
        // The user stays signed in, since the account still exists.
        QVERIFY(backendAuth()->currentSession());
        QVERIFY(!g_lines.filter("[SupabaseService] delete_user_data RPC succeeded").isEmpty());
        QVERIFY(!g_lines.filter("deleteOnlineData completed: {userId: ").isEmpty());
        // Ids are masked in the log.
        QVERIFY(g_lines.filter(id).isEmpty());
    }

    void deletingTheAccountRemovesItAndSignsOut()
    {
        const QString id = signIn();
        fillServer(backendAuth()->currentSession()->accessToken, id, "acct-");
        fillSyncedTables(id);
        // With the account gone the session cannot go on, so beyond the rows on both sides the
        // checks cover the sign-out and the end of the sync connection.
        runTask(deleteOnlineData(*m_service, true));
        QCOMPARE(serverRows(id), 0);
        QCOMPARE(accounts(id), 0);
        QCOMPARE(rowCount(*m_db, "prompt_entries", id), 0);
        QVERIFY(!backendAuth()->currentSession());
        QVERIFY(!m_service->client().hasActiveConnection());
    }

    void aRejectedTokenIsRefreshedOnceAndRetried()
    {
        const QString id = signIn();
        fillServer(backendAuth()->currentSession()->accessToken, id, "retry-");
        // With a count of 1 the fault answers only the first call. The deletion gets 401,
        // refreshes the session, calls again and reaches the real function, which answers 200; the
        // three log lines below follow that path.
        QCOMPARE(
            m_backend
                ->raw("POST", "/_test/faults", R"({"path":"/functions/v1/delete_account","status":401,"count":1})", {})
                .status,
            201);
        g_lines.clear();
        runTask(deleteOnlineData(*m_service, true));
        QVERIFY(!g_lines.filter("delete_account function failed. status=401").isEmpty());
        QVERIFY(!g_lines.filter("Refreshing session and retrying delete_account after 401").isEmpty());
        QVERIFY(!g_lines.filter("delete_account function retry succeeded. status=200").isEmpty());
        QCOMPARE(accounts(id), 0);
        QCOMPARE(serverRows(id), 0);
        // The server's answer names the user: the log has it masked.
        QVERIFY(g_lines.filter(id).isEmpty());
        // The masked form must be present, otherwise the check above would also pass if the id had
        // never been logged in any form.
        QVERIFY(!g_lines.filter(maskId(id)).isEmpty());
    }

    void aServerErrorKeepsEverythingAndCarriesItsMessage_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error text") << R"({"error":"Deletion is paused"})"
                                    << "Deletion is paused";
        // The error text here is a single space. It counts as no message, so the one inside
        // hard_delete is used.
        QTest::newRow("hard delete") << R"({"error":" ","hard_delete":{"message":"foreign key"}})"
                                     << "foreign key";
    }
    void aServerErrorKeepsEverythingAndCarriesItsMessage()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        const QString id = signIn();
        // The first data row leaves its rows on the server, because the deletion fails. The
        // account number in the prefix, already raised by signIn, gives the second data row ids of
        // its own.
        fillServer(backendAuth()->currentSession()->accessToken, id, "kept-" + QString::number(m_accounts) + "-");
        // A count of 2 lets the fault answer a second call as well, so a repeated attempt would
        // not get through to the real deletion.
        const QJsonObject fault{{"path", "/functions/v1/delete_account"},
                                {"status", 500},
                                {"count", 2},
                                {"body", body},
                                {"content_type", "application/json"}};
        QCOMPARE(m_backend->raw("POST", "/_test/faults", QJsonDocument(fault).toJson().toStdString(), {}).status, 201);
        // If nothing is thrown, these keep their initial values and the comparisons with 500 and
        // the message fail.
        std::optional<QString> shown;
        int status = 0;
        try {
            runTask(deleteOnlineData(*m_service, true));
        } catch (const FunctionException &e) {
            status = e.status();
            shown = functionErrorMessage(e.details());
        }
        QCOMPARE(status, 500);
        QCOMPARE(shown, std::optional<QString>(message));
        // The account, its 3 rows and the session must all be as before: a failed deletion may not
        // leave half of the work done.
        QCOMPARE(accounts(id), 1);
        QCOMPARE(serverRows(id), 3);
        QVERIFY(backendAuth()->currentSession());
    }

    // The rows fix the order of choice: message wins over error, and hard_delete.message serves
    // when neither is given. A blank text, a number or an array yields no message.
    void functionMessages_data()
    {
        QTest::addColumn<QJsonValue>("details");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << QJsonValue("Try later") << "Try later";
        QTest::newRow("blank text") << QJsonValue("  ") << "";
        QTest::newRow("message first") << QJsonValue(QJsonObject{{"message", "m"}, {"error", "e"}}) << "m";
        QTest::newRow("error") << QJsonValue(QJsonObject{{"error", "e"}}) << "e";
        QTest::newRow("hard delete") << QJsonValue(QJsonObject{{"hard_delete", QJsonObject{{"message", "h"}}}}) << "h";
        QTest::newRow("number") << QJsonValue(42) << "";
        QTest::newRow("array") << QJsonValue(QJsonArray{"x"}) << "";
    }
    void functionMessages()
    {
        QFETCH(QJsonValue, details);
        QFETCH(QString, message);
        // No message at all and an empty one are treated alike here; both compare equal to "".
        QCOMPARE(functionErrorMessage(details).value_or(QString()), message);
    }

    void deletingLocalDataEmptiesTheDevicesLibrary()
    {
        // Works on the same database as the service, so rowCount sees what the deletion does to
        // the local tables.
        db::AppDatabase database(*m_db);
        runTask(database.ensureOpen());
        // Local rows carry the device id as their user_id, so this is the owner whose rows have to
        // go. The second owner shows that the deletion goes by owner and does not simply empty the
        // table.
        const QString device = getOrCreateDeviceId(*m_prefs);
        runTask(database.transaction([device](SqliteConnection &c) {
            for (const QString &owner : {device, QStringLiteral("someone-else")}) {
                c.execute("INSERT INTO prompt_entries_local (id, user_id, origin_id, category_id, title, prompt, "
                          "created_at, updated_at, sort_order) VALUES (?, ?, 'o', 'c', 'T', 'B', "
                          "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)",
                          {"p-" + owner, owner});
                c.execute("INSERT INTO prompt_categories_local (id, user_id, origin_id, name, color, icon, created_at, "
                          "updated_at, sort_order) VALUES (?, ?, 'o', 'N', 0, 0, '2025-01-01T00:00:00.000Z', "
                          "'2025-01-01T00:00:00.000Z', 0)",
                          {"c-" + owner, owner});
            }
        }));
        fillSyncedTables("left-behind");
        // The first three keys belong to the library and must disappear with it; the theme is a
        // setting of the app and must stay.
        m_prefs->update({{"collapsed_prompt_ids", QJsonArray{"p1"}},
                         {"prompt_inputs_p1", "{}"},
                         {"local_staging_snapshot_prompts", "[]"},
                         {"theme_mode", "dark"}});
        g_lines.clear();
        runTask(deleteLocalData(*m_service, database));
        QCOMPARE(rowCount(*m_db, "prompt_entries_local", device), 0);
        QCOMPARE(rowCount(*m_db, "prompt_categories_local", device), 0);
        QCOMPARE(rowCount(*m_db, "prompt_entries_local", "someone-else"), 1);
        QCOMPARE(m_prefs->keys().filter("prompt_inputs_"), QStringList());
        QVERIFY(!m_prefs->containsKey("collapsed_prompt_ids"));
        QVERIFY(!m_prefs->containsKey("local_staging_snapshot_prompts"));
        QCOMPARE(m_prefs->getString("theme_mode"), std::optional<QString>("dark"));
        // Sync is off: the synced cache goes too.
        QCOMPARE(rowCount(*m_db, "prompt_entries", "left-behind"), 0);
        QVERIFY(
            !g_lines.filter("Clearing PowerSync synced cache: {reason: delete local data, pendingCrud: ").isEmpty());

        // Sync on: the synced cache stays.
        fillSyncedTables("still-synced");
        // Both switches are set, so the service counts sync as enabled and the deletion takes the
        // other branch, which leaves the synced tables alone and logs the reason.
        m_service->setSignedIn(true);
        m_service->setSyncAllowed(true);
        g_lines.clear();
        runTask(deleteLocalData(*m_service, database));
        QCOMPARE(rowCount(*m_db, "prompt_entries", "still-synced"), 1);
        QVERIFY(!g_lines.filter("Skipped clearing synced cache because sync is enabled: {reason: delete local data}")
                     .isEmpty());
        // The service is shared with the tests that follow, so the permission is taken back.
        m_service->setSyncAllowed(false);
    }

    void theLocaleFileIsCopiedByteForByte_data()
    {
        QTest::addColumn<std::optional<AppLocale>>("locale");
        QTest::addColumn<QString>("tag");
        // No chosen locale is expected to give the English file, the same as choosing English.
        QTest::newRow("system") << std::optional<AppLocale>() << "en";
        QTest::newRow("English") << std::optional<AppLocale>(AppLocale::en) << "en";
        QTest::newRow("German") << std::optional<AppLocale>(AppLocale::de) << "de";
        QTest::newRow("Simplified Chinese") << std::optional<AppLocale>(AppLocale::zhHans) << "zh-Hans";
    }
    // Compares the raw bytes, so a copy that was parsed and written again would fail. The last
    // check uses a path below the copied file; a plain file cannot act as a folder, so that write
    // has to fail on any system.
    void theLocaleFileIsCopiedByteForByte()
    {
        QFETCH(std::optional<AppLocale>, locale);
        QFETCH(QString, tag);
        QCOMPARE(languageFileName("Brindlewick Data Export", locale), "Brindlewick Data Export (" + tag + ").json");
        const QString target = m_dir.filePath("copy " + tag + ".json");
        // The system and English rows both write "copy en.json". Removing it first ensures that
        // the bytes read below come from this run.
        QFile::remove(target);
        savePackagedLocaleFile(locale, target);
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile source(QStringLiteral(BW_SOURCE_DIR "/assets/i18n/") + tag + ".json");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), source.readAll());
        // A place that cannot be written reports why.
        QVERIFY(!thrownMessage([&] { savePackagedLocaleFile(locale, target + "/inside.json"); }).isEmpty());
    }

    void cacheFoldersLoseTheirPlainFiles()
    {
        QTemporaryDir temp;
        QTemporaryDir group;
        // Both folders get the same content, so any difference afterwards comes from their
        // position in the list passed to clearCacheDirectories.
        for (QTemporaryDir *d : {&temp, &group}) {
            for (const char *name : {"a.bin", ".keep"}) {
                QFile f(d->filePath(name));
                // Opening for writing is enough to create the empty file.
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            QVERIFY(QDir(d->path()).mkdir("nested"));
            QFile inner(d->filePath("nested/inner.bin"));
            QVERIFY(inner.open(QIODevice::WriteOnly));
        }
        // The first folder loses its hidden file as well, while the second keeps it, so the order
        // of the two paths matters. Only files directly in a folder are removed; those in
        // subfolders stay.
        runTask(clearCacheDirectories({temp.path(), group.path()}));
        QVERIFY(!QFile::exists(temp.filePath("a.bin")));
        QVERIFY(!QFile::exists(temp.filePath(".keep")));
        QVERIFY(!QFile::exists(group.filePath("a.bin")));
        QVERIFY(QFile::exists(group.filePath(".keep")));
        QVERIFY(QFile::exists(temp.filePath("nested/inner.bin")));
        // The desktop has no such caches: the command's step completes at once.
        runTask(runClearCacheAction());
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDataMaintenance)
#include "tst_datamaintenance.moc"
