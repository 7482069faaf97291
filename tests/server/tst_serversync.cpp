// The server's sync stream fed into the real PowerSync core: rows written through the backend
// appear in the core's tables over both BSON and NDJSON, and after a local write the downloads
// apply again once the upload's write checkpoint comes back. Also the stream's faults.
#include "rawconnection.h"
#include "synccoreclient.h"
#include "testbackend.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// The one id fills both id and origin_id. The values are chosen to show losses on the way:
// updated_at carries microseconds, created_at only milliseconds, and sort_order is a fraction, so
// rounding or reformatting would change the row compared at the end of streamReachesTheCore.
QJsonObject entry(const QString &id, const QString &userId, const QString &title)
{
    return QJsonObject{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"}, {"title", title},
                       {"prompt", "body"}, {"created_at", "2025-01-31T12:34:56.789Z"},
                       {"updated_at", "2025-01-31T12:34:56.789123Z"}, {"sort_order", 2.5}};
}
} // namespace

// Most slots share the one backend built in initTestCase, so rows stay on it from one slot to the
// next. The tests keep apart by signing up a user of their own each time; only
// busyStreamHearsOfTokenExpiry starts a separate backend, because it needs a short token lifetime.
class TestServerSync final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void streamReachesTheCore_data();
    void streamReachesTheCore();
    void downloadsApplyAfterWriteCheckpoint();
    void streamFaults_data();
    void streamFaults();
    void busyStreamHearsOfTokenExpiry();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void TestServerSync::initTestCase()
{
    // The core is registered here, before any slot constructs a SyncCoreClient.
    std::string error;
    QVERIFY2(SyncCoreClient::registerCore(&error), error.c_str());
    m_backend = std::make_unique<TestBackend>();
    QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
}

void TestServerSync::streamReachesTheCore_data()
{
    QTest::addColumn<bool>("bson");
    QTest::newRow("bson") << true;
    QTest::newRow("ndjson") << false;
}

// Writes go through the REST calls first and the stream is opened last, so the core's first
// complete sync has to reflect all of them: one category, one surviving entry, one deleted entry
// and one entry of somebody else.
void TestServerSync::streamReachesTheCore()
{
    QFETCH(bool, bson);
    const QJsonObject session = m_backend->signUp(bson ? "bson@example.org" : "ndjson@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    // Both data rows run against the same backend, so the prefix keeps their ids apart: "b-p-1" in
    // the BSON run, "n-p-1" in the NDJSON run.
    const QString prefix = bson ? "b-" : "n-";
    const QJsonObject category{{"id", prefix + "cat"}, {"user_id", userId}, {"origin_id", "cat-1"}, {"name", "Writing"},
                               {"color", 16007990}, {"icon", 983627}, {"created_at", "2025-01-31T12:34:56.789Z"},
                               {"updated_at", "2025-01-31T12:34:56.789Z"}, {"sort_order", 0}};
    // The call answers with the number of rows it wrote, as plain text: "1" for this category, "2"
    // for the two entries below.
    QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_categories_guarded",
                             QJsonObject{{"rows", QJsonArray{category}}}, token).body, std::string("1"));
    QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                             QJsonObject{{"rows", QJsonArray{entry(prefix + "p-1", userId, "First"), entry(prefix + "p-2", userId, "Second")}}},
                             token).body, std::string("2"));
    // Deleted before the sync starts, so the second entry must not show up in the core at all.
    QCOMPARE(m_backend->call("DELETE", "/rest/v1/prompt_entries?id=eq." + prefix.toStdString() + "p-2", std::nullopt, token).status, 204);
    // Another user's row must never reach this client.
    const QJsonObject other = m_backend->signUp(bson ? "other-bson@example.org" : "other-ndjson@example.org");
    // Written with the other user's own token and id, so it is a valid row on the server and only
    // the stream's selection by user can keep it away from this client.
    m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                    QJsonObject{{"rows", QJsonArray{entry(prefix + "foreign", other.value("user").toObject().value("id").toString(), "x")}}},
                    other.value("access_token").toString().toStdString());

    SyncCoreClient core;
    // The callback sees each batch of instructions from the core. Returning false ends the sync,
    // which happens at the first batch that reports a completed one; otherwise the stream would
    // stay open waiting for changes.
    const auto result = core.sync(m_backend->port(), token, bson, [](const QJsonArray &instructions) {
        for (const auto &item : instructions)
            if (item.toObject().contains("DidCompleteSync"))
                return false;
        return true;
    });
    QVERIFY2(result.error.empty(), result.error.c_str());
    QCOMPARE(result.status, 200);
    QCOMPARE(result.contentType, std::string(bson ? "application/vnd.powersync.bson-stream" : "application/x-ndjson"));
    QVERIFY(result.completedSync);
    // There is no WHERE clause on purpose: a leftover "p-2" or the foreign row would appear as an
    // extra element and fail the comparison. Joining the columns into one string checks their text
    // form too, so 2.5 and the six decimals of the time must arrive unchanged.
    QCOMPARE(core.query("SELECT id || '|' || title || '|' || user_id || '|' || sort_order || '|' || updated_at "
                        "FROM prompt_entries ORDER BY id"),
             (std::vector<std::string>{prefix.toStdString() + "p-1|First|" + userId.toStdString() + "|2.5|2025-01-31T12:34:56.789123Z"}));
    QCOMPARE(core.query("SELECT name || '|' || color || '|' || icon || '|' || created_at FROM prompt_categories"),
             (std::vector<std::string>{"Writing|16007990|983627|2025-01-31T12:34:56.789Z"}));
}

// Everything happens inside one open stream. The first completed sync triggers a local insert, its
// upload, the write checkpoint and a foreign change; later completions are watched until that
// foreign change is visible in the core's table.
void TestServerSync::downloadsApplyAfterWriteCheckpoint()
{
    const QJsonObject session = m_backend->signUp("edits@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                             QJsonObject{{"rows", QJsonArray{entry("seed", userId, "Seed")}}}, token).status, 200);

    SyncCoreClient core;
    // The write checkpoint is requested for this client id, so it must be the id of the very core
    // that runs the stream.
    const std::string clientId = core.query("SELECT powersync_client_id()").at(0);
    // The step makes the upload happen once: a sync can complete several times, and only the first
    // completion may insert the local row.
    enum class Step { FirstSync, AwaitRemote } step = Step::FirstSync;
    bool remoteArrived = false;
    const auto result = core.sync(m_backend->port(), token, true, [&](const QJsonArray &instructions) {
        bool completed = false;
        // A batch can hold several instructions, so the flag is gathered over all of them before
        // acting.
        for (const auto &item : instructions)
            completed |= item.toObject().contains("DidCompleteSync");
        if (step == Step::FirstSync && completed) {
            // A local edit, uploaded the way the app's connector does it.
            core.query("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                       "updated_at, sort_order) VALUES ('local', ?, 'local', 'c1', 'Local', 'b', "
                       "'2025-02-01T00:00:00.000Z', '2025-02-01T00:00:00.000Z', 1.0)",
                       {userId.toStdString()});
            // The insert above went through the core, which queued it in ps_crud. Each entry is
            // JSON with the id beside the column values, not among them, so the id is put back
            // into the row before it is uploaded.
            const auto crud = core.query("SELECT data FROM ps_crud ORDER BY id");
            QJsonArray rows;
            for (const auto &data : crud) {
                const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(data)).object();
                QJsonObject row = op.value("data").toObject();
                row.insert("id", op.value("id"));
                rows.append(row);
            }
            const auto uploaded = m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                                                  QJsonObject{{"rows", rows}}, token);
            // Stopping here leaves remoteArrived false, so the check after the sync fails rather
            // than waiting for a row that cannot come.
            if (uploaded.body != "1")
                return false;
            // The queue is emptied only after the server has taken the row. While it holds entries
            // the core keeps downloaded changes from being applied.
            core.query("DELETE FROM ps_crud");
            // Asked for after the upload, so that the checkpoint it names lies behind the uploaded
            // row.
            const auto checkpoint = m_backend->raw("GET", "/write-checkpoint2.json?client_id=" + clientId, "",
                                                   {{"Authorization", "Token " + token}});
            const QString requestId =
                checkpoint.json().object().value("data").toObject().value("write_checkpoint").toString();
            // The core learns the checkpoint to wait for first and is then told that the upload is
            // finished.
            core.control("target_checkpoint_request_id", requestId.toStdString());
            core.control("completed_upload", std::nullopt);
            // Meanwhile another device of the same user writes a row.
            m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                            QJsonObject{{"rows", QJsonArray{entry("remote", userId, "Remote")}}}, token);
            step = Step::AwaitRemote;
            return true;
        }
        // A sync may complete before the remote row is part of it. In that case remoteArrived
        // stays false, the callback returns true and the stream goes on.
        if (step == Step::AwaitRemote && completed) {
            remoteArrived = !core.query("SELECT id FROM prompt_entries WHERE id = 'remote'").empty();
            return !remoteArrived;
        }
        return true;
    });
    QVERIFY2(result.error.empty(), result.error.c_str());
    QVERIFY(remoteArrived);
    // The local row must still be there once downloads apply again, next to the seed and the
    // remote row.
    QCOMPARE(core.query("SELECT id FROM prompt_entries ORDER BY id"), (std::vector<std::string>{"local", "remote", "seed"}));
}

// The key is the name of the field in the fault request and lines is its value, so the first row
// sends {"path": "/sync/stream", "cut_after_lines": 2}.
void TestServerSync::streamFaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::string>("accept");
    QTest::addColumn<int>("lines");
    QTest::newRow("cut after two lines") << "cut_after_lines" << std::string("application/x-ndjson") << 2;
    QTest::newRow("bad bson after one line") << "bad_bson_after_lines"
                                             << std::string("application/vnd.powersync.bson-stream") << 1;
}

void TestServerSync::streamFaults()
{
    QFETCH(QString, key);
    QFETCH(std::string, accept);
    QFETCH(int, lines);
    const QJsonObject session = m_backend->signUp(("fault-" + key + "@example.org").toStdString());
    const std::string token = session.value("access_token").toString().toStdString();
    QCOMPARE(m_backend->raw("POST", "/_test/faults",
                            QJsonDocument(QJsonObject{{"path", "/sync/stream"}, {key, lines}}).toJson().toStdString(), {})
                 .status,
             201);
    httplib::Client client("127.0.0.1", m_backend->port());
    // Bounds the wait to ten seconds per read, should the server leave the stream open.
    client.set_read_timeout(10, 0);
    std::string body;
    const auto reply = client.Post("/sync/stream", {{"Authorization", "Token " + token}, {"Accept", accept}}, "{}",
                                   "application/json");
    if (reply)
        body = reply->body;
    if (key == "cut_after_lines") {
        // The connection drops mid-response: no complete answer, or exactly the lines before the cut.
        QVERIFY(!reply || std::count(body.begin(), body.end(), '\n') == lines);
    } else {
        QVERIFY(reply);
        // Must come before the substr: size() is unsigned, so for a body of 3 bytes size() - 5
        // would wrap to a huge position and substr would throw.
        QCOMPARE(body.size() >= 5, true);
        // The length is given explicitly because the literal contains zero bytes; without it the
        // string would end after the first byte.
        QCOMPARE(body.substr(body.size() - 5), std::string("\x05\0\0\0\0", 5));
    }
}

void TestServerSync::busyStreamHearsOfTokenExpiry()
{
    constexpr int kTokenSeconds = 5;
    TestBackend backend(kTokenSeconds, [](ServerConfig &config) { config.tokenNoticeSeconds = 1; });
    QVERIFY2(backend.isRunning(), backend.error().c_str());
    const QJsonObject session = backend.signUp("busy@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();

    // Another device of the user keeps changing rows, so the stream always has something to send.
    std::atomic<bool> writing{true};
    // The thread uses the locals by reference and must be joined before they go out of scope. Each
    // round writes a new id, "busy-0", "busy-1" and so on, so every write is a change to send.
    std::thread writer([&] {
        for (int i = 0; writing; ++i) {
            backend.call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                         QJsonObject{{"rows", QJsonArray{entry("busy-" + QString::number(i), userId, "t")}}}, token);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // A raw connection keeps the chunk framing visible, which the end marker below relies on. The
    // Content-Length of 2 is the length of the body "{}".
    RawConnection stream(backend.port());
    stream.send("POST /sync/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Token " + token
                + "\r\nAccept: application/x-ndjson\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // The server ends the stream when the token expires: a zero notice, then the last chunk.
    const bool ended = stream.readUntil("{\"token_expires_in\":0}\n\r\n0\r\n\r\n");
    // No check may stand between starting the thread and joining it: a failing QVERIFY returns
    // from the function, and destroying a joinable std::thread terminates the program. The result
    // of the wait is therefore kept in a variable and checked afterwards.
    writing = false;
    writer.join();
    const QString received = QString::fromStdString(stream.received());
    QVERIFY2(ended, qPrintable(received.right(1000)));
    // Shows that the stream really was busy: changes were sent after the first checkpoint.
    QVERIFY(received.count("checkpoint_diff") >= 2);
    QList<int> notices;
    auto matches = QRegularExpression(R"("token_expires_in":(\d+))").globalMatch(received);
    while (matches.hasNext())
        notices << matches.next().captured(1).toInt();
    // The first notice opens the stream and a zero one closes it; between them the client must
    // have heard of the coming expiry while it still had time to refresh.
    QVERIFY2(notices.size() >= 3, qPrintable(received.left(2000)));
    QCOMPARE(notices.last(), 0);
    int warned = 0;
    // Skips the first and the last notice and counts those strictly between 0 and the lifetime.
    // With notices 5, 3, 2, 0 the loop looks at 3 and 2 and warned becomes 2, which is just
    // enough.
    for (int i = 1; i < notices.size() - 1; ++i)
        warned += notices.at(i) > 0 && notices.at(i) < kTokenSeconds ? 1 : 0;
    QVERIFY(warned >= 2);
}

QTEST_GUILESS_MAIN(TestServerSync)
#include "tst_serversync.moc"
