// The upload connector: its pieces, and whole uploads of queued local writes
// to the local server (real core, real PostgreSQL, real HTTP), including the
// backend's refusals.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/uploadconnector.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "sync/crudtransactioncursor.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Formatted log records gathered since the last clear. It sits at file scope because the log
// handler in initTestCase captures nothing, and tests filter it to check what the connector
// reported.
QStringList g_lines;
}

// One test server and one signed-in account serve the whole run, while init opens a new local
// database for each test and each data row. Rows sent to the server therefore outlive the test
// that sent them, so a new test needs ids of its own or must allow for rows already there.
class TestUploadConnector final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    // Raised before use, so the databases are named u1.db, u2.db and so on, and no test opens the
    // file of an earlier one.
    int m_files = 0;
    // Declared after m_dir, so it is destroyed first and the folder is not removed under an open
    // database.
    std::unique_ptr<SyncDatabase> m_db;
    // Id of the account that cleanup returns to; most local rows are written under it.
    QString m_user;

    // Each call is a transaction of its own, and an upload takes one transaction at a time. A test
    // that needs several rows in the same upload opens a writeTransaction itself instead of
    // calling this repeatedly.
    void write(const QString &sql, const SqlParams &params = {})
    {
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) { c.execute(sql, params); }));
    }
    // The origin id equals the id. The guarded calls compare updated_at, so a test that wants a
    // row to lose against the server passes its own time here.
    void insertPrompt(const QString &id, const QString &title, const QString &updatedAt = "2025-01-01T00:00:00.000Z")
    {
        write("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, "
              "sort_order) VALUES (?, ?, ?, 'c1', ?, 'Body', '2025-01-01T00:00:00.000Z', ?, 0)",
              {id, m_user, id, title, updatedAt});
    }
    // Tells a refused write that was kept (count unchanged) from one that was sent or discarded
    // (count 0).
    qint64 queued() { return m_db->uploadQueueStats().count; }
    // First column of the first row. No row gives a null string, which compares equal to an empty
    // one.
    QString text(const QString &sql, const SqlParams &params = {})
    {
        const auto row = m_db->pool().readOne(sql, params);
        return row ? row->at(0).toText() : QString();
    }
    // The table name is joined into the SQL because a placeholder cannot stand for an identifier;
    // the user id is bound. Sorting by id lets the result be compared directly with the keys of
    // the map from serverRows.
    QStringList localIds(const QString &table, const QString &user)
    {
        QStringList ids;
        for (const SqlRow &r : m_db->pool().read("SELECT id FROM " + table + " WHERE user_id = ? ORDER BY id", {user}))
            ids << r.at(0).toText();
        return ids;
    }
    QJsonArray serverPrompts()
    {
        return runTask(backendRest()->select("prompt_entries", "id,title", {}, "id.asc"));
    }
    // The server's own log of what it received since the log was last deleted, in order of
    // arrival.
    QJsonArray requests()
    {
        return m_backend->call("GET", "/_test/requests").json().object().value("requests").toArray();
    }
    // Makes the server answer the next count requests to the path with this error code. With the
    // default of 1 the first attempt fails and a retry reaches the real handler. A failed QCOMPARE
    // here leaves this helper, not the calling test.
    void fault(const QString &path, const QString &code, int count = 1)
    {
        const QJsonObject spec{{"path", path}, {"code", code}, {"count", count}};
        QCOMPARE(m_backend->raw("POST", "/_test/faults", QJsonDocument(spec).toJson().toStdString(), {}).status, 201);
    }
    // Sends one queued transaction, so two separate writes need two calls. The connector is taken
    // by reference and has to outlive the task.
    QCoro::Task<void> upload(UploadConnector &c) { co_await c.uploadData(*m_db); }
    // Uploads transaction after transaction until the queue is empty.
    void uploadAll(UploadConnector &c)
    {
        // The limit of ten turns a queue that does not drain into a failed comparison below
        // instead of an endless loop. The longest use starts with three queued transactions.
        for (int round = 0; round < 10 && queued() > 0; ++round)
            runTask(upload(c));
        QCOMPARE(queued(), 0);
    }
    // Signing up also makes the new account the current one, so whatever the test does next on the
    // server runs as that account until it signs in again.
    QString signUpAs(const QString &email)
    {
        runTask(backendAuth()->signUp(email, "secret-pass-1"));
        return backendAuth()->currentUser()->id;
    }
    // The signed-in account's rows on the server (row-level security shows
    // no other): id -> the selected columns.
    QMap<QString, QJsonObject> serverRows(const QString &table, const QString &columns)
    {
        // A QMap keeps its keys sorted, which the comparisons with localIds rely on.
        QMap<QString, QJsonObject> out;
        // Reads pages of 1000: 2001 rows come as 1000, 1000 and 1, while exactly 2000 rows need a
        // third, empty page to end the loop.
        for (int offset = 0;; offset += 1000) {
            // The fixed order by id keeps the pages from overlapping or skipping rows as the
            // offset grows.
            const QJsonArray page = runTask(backendRest()->select(table, columns, {}, "id.asc", 1000, offset));
            for (const QJsonValue &v : page)
                out.insert(v.toObject().value("id").toString(), v.toObject());
            if (page.size() < 1000)
                return out;
        }
    }

private slots:
    void initTestCase()
    {
        // Registered once for the whole run; init empties the list between tests rather than
        // registering again.
        logging::onRecord([](const logging::LogRecord &r) { g_lines += logging::formatLogRecord(r); });
        m_backend = std::make_unique<TestBackend>();
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // server.
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        // Has to come before the first use of backendAuth or backendRest, which talk to this
        // server.
        connectToTestBackend(*m_backend, m_store);
        runTask(backendAuth()->signUp("uploader@example.com", "secret-pass-1"));
        m_user = backendAuth()->currentUser()->id;
    }
    void init()
    {
        m_db = SyncDatabase::create(m_dir.filePath(QStringLiteral("u%1.db").arg(++m_files)), logging::logger("PowerSync"));
        // The tests write to the tables and read the queue at once, so initialisation has to be
        // finished first.
        runTask(m_db->waitForInit());
        m_backend->raw("DELETE", "/_test/requests", "", {});
        // Drops faults that an earlier test set but did not use up, which would otherwise hit the
        // next test's requests.
        m_backend->raw("DELETE", "/_test/faults", "", {});
        // Cleared last, so log lines from opening the database do not count for the test.
        g_lines.clear();
    }
    void cleanup()
    {
        m_db.reset();
        // Tests that sign up further accounts end as one of them. Without this step the next test
        // would write rows for m_user while signed in as somebody else.
        if (backendAuth()->currentUser()->id != m_user)
            runTask(backendAuth()->signInWithPassword("uploader@example.com", "secret-pass-1"));
    }
    void cleanupTestCase() { resetBackend(); }

    void pieces()
    {
        // A number and a string of digits are both read as Unix seconds, so 1700000000 becomes
        // 2023-11-14T22:13:20.000Z either way. A value that is already ISO text passes through
        // unchanged, without gaining milliseconds.
        const QJsonObject n = normalizeUploadTimestamps({{"updated_at", 1700000000}, {"created_at", "1700000000"},
                                                         {"deleted_at", "2025-01-01T00:00:00Z"}});
        QCOMPARE(n.value("updated_at").toString(), QStringLiteral("2023-11-14T22:13:20.000Z"));
        QCOMPARE(n.value("created_at").toString(), QStringLiteral("2023-11-14T22:13:20.000Z"));
        QCOMPARE(n.value("deleted_at").toString(), QStringLiteral("2025-01-01T00:00:00Z"));
        // The last row of an id wins and keeps its own later place: a(1), b, a(2) gives b, a(2).
        // Rows with an empty or absent id are dropped, so five rows become two.
        const auto rows = dedupeRowsById({{{"id", "a"}, {"v", 1}}, {{"id", "b"}}, {{"id", "a"}, {"v", 2}}, {{"id", ""}}, {{"v", 3}}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("id").toString(), QStringLiteral("b"));
        QCOMPARE(rows[1].value("v").toInt(), 2);
        // The count may come bare or as the element of an array, and a fraction is cut off, 2.9 to
        // 2. An object gives no count at all, which is not the same as a count of zero.
        QCOMPARE(affectedRowCount(QJsonArray{5}), std::optional<qint64>(5));
        QCOMPARE(affectedRowCount(QJsonValue(2.9)), std::optional<qint64>(2));
        QCOMPARE(affectedRowCount(QJsonObject{{"n", 1}}), std::optional<qint64>());
        // Strings are put in double quotes and numbers are left bare.
        QCOMPARE(formatInFilter({"a", "b"}), QStringLiteral("\"a\",\"b\""));
        QCOMPARE(formatInFilter({1, 2}), QStringLiteral("1,2"));
        // 450 items make chunks of 200, 200 and 50.
        QCOMPARE(chunksOf200(QList<int>(450)).size(), 3);
        checkGuardedRpcConfig();
        QVERIFY(isGuardedTable("prompt_entries") && !isGuardedTable("notes"));
        // A foreign scheme and plain http to this host are refused with the same message.
        QCOMPARE(thrownMessage([] { validateSyncEndpoint("ftp://x"); }), QStringLiteral("PowerSync endpoint must be a valid URL"));
        QCOMPARE(thrownMessage([] { validateSyncEndpoint("http://example.com"); }), QStringLiteral("PowerSync endpoint must be a valid URL"));
    }

    void skipsWhileSyncIsDisabled()
    {
        insertPrompt("p1", "One");
        // The callback tells the connector whether sync is on. When it is off the upload returns
        // without an error and the entry stays queued for later.
        UploadConnector connector([] { return false; });
        runTask(upload(connector));
        QCOMPARE(queued(), 1);
        QVERIFY(!g_lines.filter("Skipping PowerSync upload because sync is disabled").isEmpty());
    }

    // 450 rows in one transaction: three guarded calls of 200, 200 and 50.
    void batchesGuardedUpserts()
    {
        // A single transaction, so one upload call has to take all 450 rows and split them itself.
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
            for (int i = 0; i < 450; ++i)
                c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                          "updated_at, sort_order) VALUES (?, ?, ?, 'c1', 'T', 'B', '2025-01-01T00:00:00.000Z', "
                          "'2025-01-01T00:00:00.000Z', 0)",
                          {QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0')), m_user, QStringLiteral("o%1").arg(i)});
        }));
        UploadConnector connector([] { return true; });
        runTask(upload(connector));
        QCOMPARE(queued(), 0);
        int rpcs = 0;
        // Adds 1 for each request whose path ends in the guarded call; other requests add 0.
        for (const QJsonValue &r : requests())
            rpcs += r.toObject().value("path").toString().endsWith("/rpc/upsert_prompt_entries_guarded");
        QCOMPARE(rpcs, 3);
        // At least, not exactly, since the account may hold rows from other tests.
        QCOMPARE(serverPrompts().size() >= 450, true);
        QVERIFY(!g_lines.filter("guardedPutRowsFlushed: 450, guardedPutRowsDeduped: 450").isEmpty());
    }

    // Put A, delete B, put C: three requests in that order; a row without a
    // usable updated_at goes through a plain upsert.
    void keepsTheOrderOfKinds()
    {
        // Two calls are two transactions, hence the two uploads below. They put a and b on the
        // server so that the later update and delete have something to act on.
        insertPrompt("a", "A");
        insertPrompt("b", "B");
        UploadConnector connector([] { return true; });
        runTask(upload(connector));
        runTask(upload(connector));
        // Forgets the requests of the preparation, leaving just those of the mixed transaction to
        // compare.
        m_backend->raw("DELETE", "/_test/requests", "", {});
        // All three kinds share one transaction. Collecting rows by kind across it would change
        // the order of the writes, so pending rows have to be sent whenever the kind changes.
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
            // The new time is later than the stored 2025-01-01, so the guard lets the change
            // through.
            c.execute("UPDATE prompt_entries SET title = 'A2', updated_at = '2026-01-01T00:00:00.000Z' WHERE id = 'a'");
            c.execute("DELETE FROM prompt_entries WHERE id = 'b'");
            c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                      "updated_at, sort_order) VALUES ('c', ?, 'c', 'c1', 'C', 'B', 'x', 'not a time', 0)",
                      {m_user});
        }));
        runTask(upload(connector));
        QStringList paths;
        // Keeps the method and the last part of the path, for example "DELETE prompt_entries".
        for (const QJsonValue &r : requests())
            paths << r.toObject().value("method").toString() + " " + r.toObject().value("path").toString().section('/', -1);
        QCOMPARE(paths, (QStringList{"POST patch_prompt_entries_guarded", "DELETE prompt_entries", "POST prompt_entries"}));
        // Restricted to the three ids, because the account holds rows from other tests as well.
        const QJsonArray rows = runTask(backendRest()->select("prompt_entries", "id,title",
                                                              {RestFilter::in("id", {"a", "b", "c"})}, "id.asc"));
        // The row whose time the backend cannot read is refused for good (a data
        // exception) and leaves the queue rather than block it.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject().value("title").toString(), QStringLiteral("A2"));
        // Both filters apply to the same line: the discard message has to carry a code that begins
        // with 22.
        QVERIFY(!g_lines.filter("PowerSync upload error - discarding").filter("code: 22").isEmpty());
        QCOMPARE(queued(), 0);
    }

    // A discarded write raises no error and empties the queue; a kept one raises an error and
    // stays. An empty line column means that no log text is checked.
    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("discarded");
        QTest::addColumn<QString>("line");
        QTest::newRow("data exception") << "22P02" << true << "[SEVERE] [PowerSyncSupabase] PowerSync upload error - discarding CrudEntry<";
        QTest::newRow("access policy") << "42501" << false << "denied by the backend's access policy";
        QTest::newRow("duplicate key") << "23505" << false << "PowerSync upload hit a duplicate key constraint; leaving CRUD pending";
        QTest::newRow("other code") << "PGRST301" << false << "";
    }
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(bool, discarded);
        QFETCH(QString, line);
        // The local database is new for each data row but the server is not, so r1 may already be
        // there with the same time. The retry must empty the queue in that case too.
        insertPrompt("r1", "Refused");
        // Fails one request, so the second upload of this test meets the real function.
        fault("/rest/v1/rpc/upsert_prompt_entries_guarded", code);
        UploadConnector connector([] { return true; });
        // An empty message means that nothing was thrown.
        const QString error = thrownMessage([&] { runTask(upload(connector)); });
        QCOMPARE(error.isEmpty(), discarded);
        QCOMPARE(queued(), discarded ? 0 : 1);
        if (!line.isEmpty())
            QVERIFY2(!g_lines.filter(line).isEmpty(), qPrintable(g_lines.join('\n')));
        if (!discarded) {
            // Kept, never lost: the next attempt goes through.
            runTask(upload(connector));
            QCOMPARE(queued(), 0);
        }
    }

    // A failure names the rows still pending, by the kind they wait as: two
    // guarded upserts, or two deletes, in one transaction.
    void pendingRowsAtAFailure_data()
    {
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pending");
        // The closing parenthesis is part of the expected text, so the last number has to match in
        // full and not just in its first digit.
        QTest::newRow("guarded upserts")
            << false << "/rest/v1/rpc/upsert_prompt_entries_guarded"
            << "pendingPutRows: 0, pendingGuardedPutRows: 2, pendingGuardedPatchRows: 0, pendingDeleteIds: 0)";
        QTest::newRow("deletes") << true << "/rest/v1/prompt_entries"
                                 << "pendingPutRows: 0, pendingGuardedPutRows: 0, pendingGuardedPatchRows: 0, "
                                    "pendingDeleteIds: 2)";
    }
    void pendingRowsAtAFailure()
    {
        QFETCH(bool, deletes);
        QFETCH(QString, path);
        QFETCH(QString, pending);
        UploadConnector connector([] { return true; });
        // The deletes need rows that the server already holds and a queue that is otherwise empty,
        // so the inserts are uploaded first, before the fault is set.
        if (deletes) {
            insertPrompt("d1", "One");
            insertPrompt("d2", "Two");
            uploadAll(connector);
            // One statement is one transaction, so both deletes wait together when the request
            // fails.
            write("DELETE FROM prompt_entries WHERE id IN ('d1', 'd2')");
        } else {
            // Written in one transaction for the same reason: with insertPrompt the first upload
            // would have a single row pending.
            runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
                for (const QString id : {"n1", "n2"})
                    c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, "
                              "created_at, updated_at, sort_order) VALUES (?, ?, ?, 'c1', 'N', 'Body', "
                              "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)",
                              {id, m_user, id});
            }));
        }
        fault(path, "23505");
        g_lines.clear();
        QVERIFY(!thrownMessage([&] { runTask(upload(connector)); }).isEmpty());
        const QStringList lines = g_lines.filter("PowerSync upload hit a duplicate key constraint");
        // The failure is reported once for the batch, not once for each row.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(pending), qPrintable(lines.first()));
        // The fault is used up by now, so the same rows go through.
        uploadAll(connector);
    }

    // Another account holds the ids of these rows on the server (one library
    // file imported on two devices): the guarded calls change nothing, and
    // the rows would leave the queue unsent and then the device. They are
    // re-keyed instead and arrive under fresh ids with their origin ids; the
    // prompts follow their category, remembered inputs follow their prompt,
    // and the other account's rows stay as they were.
    void rowsHeldByAnotherAccountAreReKeyed_data()
    {
        QTest::addColumn<bool>("patched");
        QTest::newRow("put") << false;
        QTest::newRow("patch") << true;
    }
    void rowsHeldByAnotherAccountAreReKeyed()
    {
        QFETCH(bool, patched);
        // Ten batches of 200, and more than one page of 1000 when read back, so both splitting and
        // paging are exercised.
        constexpr int kRows = 2000;
        // Part of the e-mail addresses and ids, since both data rows run against the same server
        // and would otherwise meet each other's accounts and rows.
        const QString tag = patched ? "patch" : "put";
        const QString holderEmail = "holder-" + tag + "@example.com";
        const QString holder = signUpAs(holderEmail);
        const QString heldCategory = "held-cat-" + tag;
        // Padded to four digits, for example held-put-0007.
        const auto heldPrompt = [&](int i) { return QStringLiteral("held-%1-%2").arg(tag).arg(i, 4, 10, QChar('0')); };
        QJsonArray batch;
        const auto row = [&](const QString &id, const QString &user, const QString &title) {
            return QJsonObject{{"id", id},
                               {"user_id", user},
                               {"origin_id", id},
                               {"category_id", heldCategory},
                               {"title", title},
                               {"prompt", "Body"},
                               {"created_at", "2025-01-01T00:00:00.000Z"},
                               {"updated_at", "2025-01-01T00:00:00.000Z"},
                               {"sort_order", 0},
                               {"last_modified_by", "holder"}};
        };
        runTask(
            backendRest()->rpc("upsert_prompt_categories_guarded",
                               QJsonObject{{"rows", QJsonArray{QJsonObject{{"id", heldCategory},
                                                                           {"user_id", holder},
                                                                           {"origin_id", heldCategory},
                                                                           {"name", "Holder's"},
                                                                           {"color", 1},
                                                                           {"icon", 2},
                                                                           {"created_at", "2025-01-01T00:00:00.000Z"},
                                                                           {"updated_at", "2025-01-01T00:00:00.000Z"},
                                                                           {"sort_order", 0}}}}}));
        for (int i = 0; i < kRows; ++i) {
            batch << row(heldPrompt(i), holder, "Holder's");
            // Sends at each full 200 and at the last row, so a shorter remainder would not be left
            // behind. With 2000 rows both conditions meet at the end and still give one call.
            if (batch.size() == 200 || i + 1 == kRows) {
                runTask(backendRest()->rpc("upsert_prompt_entries_guarded", QJsonObject{{"rows", batch}}));
                batch = {};
            }
        }

        // Switches from the holder to the second account, which owns all the local rows below.
        const QString user = signUpAs("rekeyed-" + tag + "@example.com");
        // The same ids as the holder's rows but with a later time, 2025-02-01 against 2025-01-01.
        // The guard's time comparison therefore cannot be what keeps them out; the other owner is.
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute(
                "INSERT INTO prompt_categories (id, user_id, origin_id, name, color, icon, created_at, updated_at, "
                "sort_order) VALUES (?, ?, ?, 'Mine', 1, 2, '2025-01-01T00:00:00.000Z', "
                "'2025-02-01T00:00:00.000Z', 0)",
                {heldCategory, user, heldCategory});
            for (int i = 0; i < kRows; ++i)
                c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                          "updated_at, sort_order) VALUES (?, ?, ?, ?, 'Mine', 'Body', '2025-01-01T00:00:00.000Z', "
                          "'2025-02-01T00:00:00.000Z', ?)",
                          {heldPrompt(i), user, heldPrompt(i), heldCategory, i});
        }));
        if (patched) {
            // As rows the queue once took for sent: only a later edit is queued.
            write("DELETE FROM ps_crud");
            // Has no WHERE clause, so it must run before the account's own prompt is inserted,
            // whose title is expected to stay 'Own'. It is also queued ahead of the category, so
            // the prompts are uploaded before the category they belong to.
            write("UPDATE prompt_entries SET title = 'Edited', updated_at = '2025-03-01T00:00:00.000Z'");
            write("UPDATE prompt_categories SET name = 'Edited', updated_at = '2025-03-01T00:00:00.000Z'");
        }
        // A prompt of this account's own in the category, not yet sent.
        write("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, "
              "sort_order) VALUES (?, ?, 'own', ?, 'Own', 'Body', '2025-01-01T00:00:00.000Z', "
              "'2025-02-01T00:00:00.000Z', 0)",
              {"own-" + tag, user, heldCategory});
        // An empty path keeps the preferences in memory.
        PreferencesService prefs(QString{});
        // The key contains the prompt's id, so it has to be renamed when that prompt gets a new
        // one.
        prefs.setString("prompt_inputs_" + heldPrompt(7), "remembered");
        UploadConnector withPrefs([] { return true; }, &prefs);
        g_lines.clear();
        uploadAll(withPrefs);

        const QString title = patched ? "Edited" : "Mine";
        const QMap<QString, QJsonObject> prompts = serverRows("prompt_entries", "id,origin_id,category_id,title");
        const QMap<QString, QJsonObject> categories = serverRows("prompt_categories", "id,origin_id");
        QCOMPARE(categories.size(), 1);
        // The fresh id is not known in advance. It is read from the one category the account has
        // and then expected in every prompt.
        const QString category = categories.firstKey();
        QVERIFY(category != heldCategory);
        QCOMPARE(categories.first().value("origin_id").toString(), heldCategory);
        QCOMPARE(prompts.size(), kRows + 1);
        // As many different origin ids as rows shows that no prompt was lost and none was sent
        // twice under two ids.
        QSet<QString> origins;
        for (const QJsonObject &p : prompts) {
            origins.insert(p.value("origin_id").toString());
            QCOMPARE(p.value("category_id").toString(), category);
        }
        QCOMPARE(origins.size(), kRows + 1);
        // Nobody else holds this id, so the row keeps it, although its category changes with the
        // others.
        QVERIFY(prompts.contains("own-" + tag));
        QVERIFY(!prompts.contains(heldPrompt(0)));
        for (const QJsonObject &p : prompts)
            QCOMPARE(p.value("title").toString(), p.value("origin_id") == "own" ? QString("Own") : title);
        // This device holds the same rows, and nothing more is queued.
        QCOMPARE(localIds("prompt_entries", user), QStringList(prompts.keys()));
        QCOMPARE(localIds("prompt_categories", user), QStringList{category});
        // The origin id survives the re-keying and is the way from the old id to the new one.
        const QString moved = text("SELECT id FROM prompt_entries WHERE origin_id = ?", {heldPrompt(7)});
        QCOMPARE(prefs.getString("prompt_inputs_" + moved), std::optional<QString>("remembered"));
        // The entry is moved, not copied: nothing remains under the old key.
        QVERIFY(!prefs.getString("prompt_inputs_" + heldPrompt(7)));
        QVERIFY2(!g_lines.filter("Re-keyed rows whose ids another account holds: ")
                      .filter(QStringLiteral("rekeyedPrompts: %1").arg(kRows))
                      .isEmpty(),
                 qPrintable(g_lines.filter("PowerSyncSupabase").join('\n')));

        // The holder's rows are visible to the holder alone, so checking them needs that account
        // signed in. cleanup signs the usual one in again.
        runTask(backendAuth()->signInWithPassword(holderEmail, "secret-pass-1"));
        const QMap<QString, QJsonObject> held = serverRows("prompt_entries", "id,title");
        QCOMPARE(held.size(), kRows);
        for (const QJsonObject &p : held)
            QCOMPARE(p.value("title").toString(), QString("Holder's"));
        QCOMPARE(serverRows("prompt_categories", "id").keys(), QStringList{heldCategory});
    }

    // A row the guard refused because the account holds a newer version is
    // not re-keyed: the server's version stands and comes down with the
    // next download.
    void rowsTheGuardRefusedAreNotReKeyed()
    {
        // The server's version is dated 2026-01-01 and the local one below 2025-06-01, both under
        // the same account.
        runTask(
            backendRest()->rpc("upsert_prompt_entries_guarded",
                               QJsonObject{{"rows", QJsonArray{QJsonObject{{"id", "newer-on-server"},
                                                                           {"user_id", m_user},
                                                                           {"origin_id", "newer-on-server"},
                                                                           {"category_id", "c1"},
                                                                           {"title", "Server"},
                                                                           {"prompt", "Body"},
                                                                           {"created_at", "2025-01-01T00:00:00.000Z"},
                                                                           {"updated_at", "2026-01-01T00:00:00.000Z"},
                                                                           {"sort_order", 0}}}}}));
        insertPrompt("newer-on-server", "Older here", "2025-06-01T00:00:00.000Z");
        UploadConnector connector([] { return true; });
        uploadAll(connector);
        QVERIFY(!g_lines.filter("Guarded upsert affected fewer rows than expected: ").isEmpty());
        // A short count alone does not say why a row was refused. The connector reads the row back
        // and sorts it into one of these three counts, and only a row held by another account may
        // be re-keyed.
        QVERIFY(!g_lines.filter("Guarded write rows read back: ")
                     .filter("heldByAnotherAccount: 0, serverNewerOrSame: 1, notApplied: 0")
                     .isEmpty());
        QVERIFY(g_lines.filter("Re-keyed rows whose ids another account holds: ").isEmpty());
        // The row keeps its id, so a later download can replace it in place instead of adding a
        // second copy.
        QCOMPARE(localIds("prompt_entries", m_user), QStringList{"newer-on-server"});
        const QJsonArray rows =
            runTask(backendRest()->select("prompt_entries", "title", {RestFilter::eq("id", "newer-on-server")}));
        QCOMPARE(rows.at(0).toObject().value("title").toString(), QString("Server"));
    }

    void credentialsFromTheSession()
    {
        UploadConnector connector([] { return true; });
        const auto c = runTask(connector.fetchSyncCredentials());
        QVERIFY(c.has_value());
        QCOMPARE(c->userId, m_user);
        QCOMPARE(c->token, backendAuth()->currentSession()->accessToken);
        // The session holds its expiry in seconds and the credentials hold a point in time, so the
        // values differ by a factor of 1000.
        QCOMPARE(c->expiresAt->millisSinceEpoch(), *backendAuth()->currentSession()->expiresAt * 1000);
        // The printed form leaves the token out, so credentials can appear in a log line without
        // it.
        QVERIFY(!c->toString().contains(c->token));
    }
};

// Runs with an event loop, which the network calls need, but without a GUI.
QTEST_GUILESS_MAIN(TestUploadConnector)
#include "tst_uploadconnector.moc"
