// Merging the device's staged rows into an account, against the local
// server: the account's rows are read over REST, the merge writes the synced
// tables in one transaction, and the sync client uploads the result.

#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/remoterows.h"
#include "account/sortnormalization.h"
#include "account/stagingmerge.h"
#include "stagingfixture.h"
#include "sync/syncclient.h"
#include "testbackend.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace staging;

namespace {

QStringList g_lines;

QJsonObject entry(const QString &id, const QString &userId, const QString &title, const QString &updated,
                  double sort = 0, QJsonValue deleted = QJsonValue::Null)
{
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"category_id", "c1"},
                       {"title", title},
                       {"prompt", "body"},
                       {"created_at", "2025-01-01T00:00:00.000Z"},
                       {"updated_at", updated},
                       {"deleted_at", deleted},
                       {"sort_order", sort},
                       {"last_modified_by", "server"}};
}

void upsert(const QJsonArray &rows)
{
    runTask(backendRest()->rpc("upsert_prompt_entries_guarded", QJsonObject{{"rows", rows}}));
}

QJsonArray serverRows(const QString &userId)
{
    return runTask(backendRest()->select("prompt_entries", "id, origin_id, title, deleted_at",
                                         {RestFilter::eq("user_id", userId)}, "id.asc"));
}

} // namespace

class TestStagingMerge final : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    int m_users = 0;

    QString newUser()
    {
        runTask(backendAuth()->signUp(QStringLiteral("merge%1@example.com").arg(++m_users), "secret-pass-1"));
        return backendAuth()->currentUser()->id;
    }

    // A staged library with one category and prompts, made without an
    // account on this device. Ids are unique on the server across users, so
    // each test names its own.
    static void stageOffline(StagingFixture &f, const QStringList &prompts, const QString &category = "c1")
    {
        f.category("prompt_categories_local", f.deviceId, {category, category, "2025-01-01T00:00:00.000Z"});
        double sort = 0;
        for (const QString &id : prompts)
            f.prompt("prompt_entries_local", f.deviceId,
                     {id, id, "2025-02-01T00:00:00.000Z", sort++, {}, "2025-01-01T00:00:00.000Z", category});
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) { g_lines << logging::formatLogRecord(r); });
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        BackendConfig c;
        c.projectUrl = QUrl(QString::fromStdString(m_backend->baseUrl()));
        c.publishableKey = QString::fromStdString(m_backend->publishableKey());
        c.syncEndpoint = c.projectUrl;
        initializeBackend(std::make_unique<AuthClient>(c, m_store));
    }
    void cleanupTestCase() { resetBackend(); }

    // The first sign-in on a device: the signed-out library joins the
    // account under fresh ids (its own may be another account's on the
    // server), with its origin ids, and reaches the server.
    void firstSignInImportsUnderFreshIds()
    {
        const QString user = newUser();
        StagingFixture f;
        stageOffline(f, {"a1", "a2"});
        const auto result = runTask(mergeLocalStaging(*f.db, *f.prefs, false, user, std::nullopt));
        QVERIFY(result);
        QCOMPARE(f.column("SELECT origin_id FROM prompt_entries WHERE user_id = ? ORDER BY origin_id", {user}),
                 (QStringList{"a1", "a2"}));
        QCOMPARE(f.text("SELECT count(*) FROM prompt_entries WHERE id IN ('a1', 'a2', 'c1')"), QString("0"));
        QVERIFY(!hasStagedRows(*f.db, f.deviceId));

        PowerSyncService service(*f.db, *f.prefs);
        service.setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        service.setSignedIn(true);
        service.setSyncAllowed(true);
        runTask(service.connectSyncIfAllowed("connect if possible"));
        QTRY_COMPARE_WITH_TIMEOUT(f.db->uploadQueueStats().count, 0, 15000);
        const QJsonArray rows = serverRows(user);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(QSet<QString>({rows[0].toObject().value("origin_id").toString(),
                                rows[1].toObject().value("origin_id").toString()}),
                 QSet<QString>({"a1", "a2"}));
        const QStringList localIds = f.column("SELECT id FROM prompt_entries");
        QCOMPARE(QSet<QString>({rows[0].toObject().value("id").toString(), rows[1].toObject().value("id").toString()}),
                 QSet<QString>(localIds.cbegin(), localIds.cend()));
        runTask(service.disconnectSync());
    }

    // Prompts whose category row is missing are not dropped by the first
    // sign-in's merge: they join the account in the default category and
    // reach the server; the staged rows go only once written.
    void promptsWithoutTheirCategoryReachTheServer()
    {
        constexpr int kPrompts = 2000;
        const QString user = newUser();
        StagingFixture f;
        f.write([&](SqliteConnection &tx) {
            for (int i = 0; i < kPrompts; ++i)
                tx.execute("INSERT INTO prompt_entries_local (id, user_id, origin_id, category_id, title, prompt, "
                           "created_at, updated_at, sort_order) VALUES (?, ?, ?, 'no-such-category', 't', 'b', "
                           "'2025-01-01T00:00:00.000Z', '2025-02-01T00:00:00.000Z', ?)",
                           {QStringLiteral("lost-%1").arg(i), f.deviceId, QStringLiteral("lost-%1").arg(i), i});
        });
        const auto result = runTask(mergeLocalStaging(*f.db, *f.prefs, false, user, std::nullopt));
        QVERIFY(result);
        QCOMPARE(f.text("SELECT count(*) FROM prompt_entries WHERE user_id = ?", {user}), QString::number(kPrompts));
        QVERIFY(!hasStagedRows(*f.db, f.deviceId));

        PowerSyncService service(*f.db, *f.prefs);
        service.setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        service.setSignedIn(true);
        service.setSyncAllowed(true);
        runTask(service.connectSyncIfAllowed("connect if possible"));
        QTRY_COMPARE_WITH_TIMEOUT(f.db->uploadQueueStats().count, 0, 15000);
        QCOMPARE(serverRows(user).size(), kPrompts);
        const QJsonArray categories = runTask(
            backendRest()->select("prompt_categories", "id, name", {RestFilter::eq("user_id", user)}, "id.asc"));
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories[0].toObject().value("name").toString(), QString("General"));
        const QJsonArray inGeneral = runTask(
            backendRest()->select("prompt_entries", "id",
                                  {RestFilter::eq("user_id", user),
                                   RestFilter::eq("category_id", categories[0].toObject().value("id").toString())}));
        QCOMPARE(inGeneral.size(), kPrompts);
        runTask(service.disconnectSync());
    }

    // Signing in again as the same user after offline edits: the newer
    // local edit wins, an edit the server overtook is left alone, and a row
    // deleted offline becomes a soft delete on the server's row.
    void sameUserKeepsEveryOfflineEdit()
    {
        const QString user = newUser();
        upsert({entry("edited", user, "old", "2025-01-01T00:00:00.000Z"),
                entry("gone", user, "keep?", "2025-01-01T00:00:00.000Z"),
                entry("overtaken", user, "server", "2025-01-01T00:00:00.000Z")});
        StagingFixture f;
        // The copy taken at sign-out, as downloaded.
        for (const QString id : {"edited", "gone", "overtaken"})
            f.prompt("prompt_entries", user, {id, id, "2025-01-01T00:00:00.000Z"});
        f.exec("DELETE FROM ps_crud");
        runTask(snapshotLocalStaging(*f.db, *f.prefs, user));
        f.exec("DELETE FROM prompt_entries");
        f.exec("DELETE FROM ps_crud");
        // Offline edits, and a later edit on another device.
        f.exec("UPDATE prompt_entries_local SET title = 'offline', updated_at = '2025-02-01T00:00:00.000Z' WHERE id "
               "IN ('edited', 'overtaken')");
        f.exec("DELETE FROM prompt_entries_local WHERE id = 'gone'");
        upsert({entry("overtaken", user, "newer elsewhere", "2025-03-01T00:00:00.000Z")});

        const auto comparison = readStagingSnapshotComparison(*f.db, *f.prefs, f.deviceId);
        QVERIFY(comparison && comparison->delta.hasChanges());
        const auto result = runTask(mergeLocalStaging(*f.db, *f.prefs, true, user, comparison->delta));
        QVERIFY(result && result->preserveIds);
        QCOMPARE(f.text("SELECT title FROM prompt_entries WHERE id = 'edited'"), QString("offline"));
        QCOMPARE(f.text("SELECT deleted_at IS NOT NULL FROM prompt_entries WHERE id = 'gone'"), QString("1"));
        QCOMPARE(f.text("SELECT count(*) FROM prompt_entries WHERE id = 'overtaken'"), QString("0"));
        QVERIFY(!hasStagedRows(*f.db, f.deviceId));
        QCOMPARE(snapshotUserId(*f.prefs), QString());

        PowerSyncService service(*f.db, *f.prefs);
        service.setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        service.setSignedIn(true);
        service.setSyncAllowed(true);
        runTask(service.connectSyncIfAllowed("connect if possible"));
        QTRY_COMPARE_WITH_TIMEOUT(f.db->uploadQueueStats().count, 0, 15000);
        const QJsonArray rows = serverRows(user);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toObject().value("title").toString(), QString("offline"));
        QVERIFY(!rows[1].toObject().value("deleted_at").isNull());
        QCOMPARE(rows[2].toObject().value("title").toString(), QString("newer elsewhere"));
        runTask(service.disconnectSync());
    }

    // Importing another account's copy: its ids are that account's on the
    // server, so every row gets a fresh id and keeps its origin id; a row
    // the account already holds by origin id is written under the
    // account's id.
    void anotherAccountsCopyGetsFreshIds()
    {
        const QString user = newUser();
        upsert({entry("mine", user, "account", "2025-01-01T00:00:00.000Z", 6),
                entry("other", user, "account", "2025-01-01T00:00:00.000Z", 5)});
        StagingFixture f;
        stageOffline(f, {"theirs"});
        f.prompt("prompt_entries_local", f.deviceId, {"their-mine", "mine", "2025-02-01T00:00:00.000Z", 9});
        storeLocalStagingSnapshot(*f.prefs, computeStagingSnapshot(f.db->pool().reader(), f.deviceId), "someone-else");
        const auto result = runTask(mergeLocalStaging(*f.db, *f.prefs, false, user, std::nullopt));
        QVERIFY(result);
        const QString fresh = f.text("SELECT id FROM prompt_entries WHERE origin_id = 'theirs'");
        QVERIFY2(fresh != "theirs" && fresh.size() == 36, qPrintable(fresh));
        QCOMPARE(f.text("SELECT id FROM prompt_entries WHERE origin_id = 'mine'"), QString("mine"));
        QCOMPARE(f.text("SELECT count(*) FROM prompt_categories WHERE id = 'c1'"), QString("0"));
        // In front of the account's other row (at 5, not downloaded), in
        // the staged order.
        QCOMPARE(f.text("SELECT sort_order FROM prompt_entries WHERE id = ?", {fresh}), QString("3.0"));
        QCOMPARE(f.text("SELECT sort_order FROM prompt_entries WHERE id = 'mine'"), QString("4.0"));
    }

    // After an import the account's rows arrive with the first download;
    // the run after it finds them and leaves the imported rows in front.
    void postSyncNormalisationKeepsImportedRowsInFront()
    {
        const QString user = newUser();
        upsert({entry("r1", user, "account", "2025-01-01T00:00:00.000Z", 0),
                entry("r2", user, "account", "2025-01-01T00:00:00.000Z", 1)});
        StagingFixture f;
        stageOffline(f, {"n1", "n2"}, "cn");
        const auto result = runTask(mergeLocalStaging(*f.db, *f.prefs, false, user, std::nullopt));
        QVERIFY(result && !result->preserveIds);
        PowerSyncService service(*f.db, *f.prefs);
        service.setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        service.setSignedIn(true);
        service.setSyncAllowed(true);
        g_lines.clear();
        runTask(runPostSyncNormalization(service, user, *result));
        QVERIFY(!g_lines.filter("Post-sync sort_order normalization complete: ").isEmpty());
        QVERIFY(g_lines.filter("Failed to normalize sort_order after sync").isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(f.column("SELECT origin_id FROM prompt_entries ORDER BY sort_order, id"),
                                  (QStringList{"n1", "n2", "r1", "r2"}), 15000);
        QCOMPARE(f.column("SELECT sort_order FROM prompt_entries ORDER BY sort_order"),
                 (QStringList{"-2.0", "-1.0", "0.0", "1.0"}));

        // Back into the same account: no waiting for a download.
        g_lines.clear();
        const QString n1 = f.text("SELECT id FROM prompt_entries WHERE origin_id = 'n1'");
        runTask(runPostSyncNormalization(service, user, {{}, {n1}, true, {}, {}}));
        QVERIFY(g_lines.filter("Post-sync normalization wait: ").isEmpty());
        QVERIFY(!g_lines.filter("Post-sync sort_order normalization complete: ").isEmpty());
        runTask(service.disconnectSync());
    }

    void aFailedMergeKeepsTheStagedRows_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("error");
        QTest::newRow("no session") << false << "Cannot import local staging without an active Supabase session.";
        QTest::newRow("write fails") << true << "disk says no";
    }
    void aFailedMergeKeepsTheStagedRows()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, error);
        const QString user = newUser();
        StagingFixture f;
        stageOffline(f, {"k1", "k2"});
        storeLocalStagingSnapshot(*f.prefs, computeStagingSnapshot(f.db->pool().reader(), f.deviceId), "someone");
        if (!signedIn)
            runTask(backendAuth()->signOut());
        // Fails the second insert, after the first row went in.
        runTask(f.db->pool().writeLocked([](SqliteConnection &c) {
            c.execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ps_data__prompt_entries WHEN "
                      "(SELECT count(*) FROM ps_data__prompt_entries) > 0 BEGIN SELECT RAISE(ABORT, 'disk says no'); "
                      "END");
        }));
        QString message;
        try {
            runTask(mergeLocalStaging(*f.db, *f.prefs, false, user, std::nullopt));
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(error), qPrintable(message));
        QCOMPARE(f.column("SELECT id FROM prompt_entries_local ORDER BY id"), (QStringList{"k1", "k2"}));
        QCOMPARE(f.text("SELECT count(*) FROM prompt_entries"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM prompt_categories"), QString("0"));
        QCOMPARE(snapshotUserId(*f.prefs), QString("someone"));
    }

    // Live rows come in pages of 1000, ordered by id: every row once.
    void liveRowsArePagedInIdOrder()
    {
        const QString user = newUser();
        QJsonArray batch;
        for (int i = 0; i < 1003; ++i) {
            const bool trashed = i % 250 == 7;
            batch << entry(QStringLiteral("row-%1").arg(1003 - i, 4, 10, QLatin1Char('0')), user, "t",
                           "2025-01-01T00:00:00.000Z", i,
                           trashed ? QJsonValue("2025-01-02T00:00:00.000Z") : QJsonValue::Null);
            if (batch.size() == 200) {
                upsert(batch);
                batch = {};
            }
        }
        upsert(batch);
        const auto items = runTask(fetchRemoteActiveSortItems("prompt_entries", user));
        QCOMPARE(items.size(), 1003 - 4); // four of them in the trash
        QSet<QString> ids;
        for (const auto &item : items)
            ids.insert(item.id);
        QCOMPARE(ids.size(), items.size());
        QVERIFY(std::is_sorted(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.id < b.id; }));
        QVERIFY(runTask(fetchRemoteActiveSortItems("prompt_entries", QString())).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStagingMerge)
#include "tst_stagingmerge.moc"
