// The server under hostile clients and load, over real sockets: request bodies refused before they
// are read, bodies past the budget for bodies in flight turned back until it has room, clients
// trickling a request cut off while sign-in and REST keep answering, sync streams capped per user,
// and answers that leave in one piece.
#include "rawconnection.h"
#include "testbackend.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr int kSlowClients = 70;
constexpr int kStreamsTried = 64;

std::string replaced(std::string text, const std::string &name, const std::string &value)
{
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

std::string streamRequest(const std::string &token, const std::string &body = "{}")
{
    return "POST /sync/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Token " + token
           + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A JSON object of exactly `size` bytes with one member of the given name.
std::string jsonOfSize(size_t size, const std::string &member = "title")
{
    const std::string start = "{\"" + member + "\":\"", end = "\"}";
    return start + std::string(size - start.size() - end.size(), 'x') + end;
}

// A patch of a row nobody has: the server reads the whole body and answers 204.
std::string patchHead(const std::string &key, const std::string &token, size_t length, bool askFirst = false)
{
    return "PATCH /rest/v1/prompt_entries?id=eq.00000000-0000-4000-8000-000000000000 HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\napikey: "
           + key + "\r\nAuthorization: Bearer " + token + "\r\nContent-Type: application/json\r\nContent-Length: "
           + std::to_string(length) + "\r\n" + (askFirst ? "Expect: 100-continue\r\n" : "") + "\r\n";
}

std::string headerValue(const std::string &received, const std::string &name)
{
    const auto at = received.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    const auto start = at + name.size() + 4;
    return received.substr(start, received.find("\r\n", start) - start);
}

// Sends one byte to each connection in turn until it is dropped, the way a slow or hostile
// client delivers a request.
class Trickler {
public:
    Trickler(std::vector<std::unique_ptr<RawConnection>> &connections, char byte)
        : m_thread([this, &connections, byte] {
              while (m_running) {
                  for (auto &connection : connections)
                      connection->send(std::string(1, byte));
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }
          })
    {
    }
    ~Trickler()
    {
        m_running = false;
        m_thread.join();
    }

private:
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};
} // namespace

class TestServerLimits final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bodiesRefusedBeforeReading_data();
    void bodiesRefusedBeforeReading();
    void slowClientsDoNotStopOthers_data();
    void slowClientsDoNotStopOthers();
    void longHeadsAreCutOff_data();
    void longHeadsAreCutOff();
    void streamsAreCappedPerUser();
    void bodiesWaitForRoomInTheBudget();
    void idleConnectionsMakeWay();
    void answersLeaveInOnePiece();

private:
    int signInStatus(const std::string &email) const;

    std::unique_ptr<TestBackend> m_backend;
    std::string m_token;
};

void TestServerLimits::initTestCase()
{
    m_backend = std::make_unique<TestBackend>(3600, [](ServerConfig &config) { config.requestReadSeconds = 2; });
    QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
    m_token = m_backend->signUp("limits@example.org").value("access_token").toString().toStdString();
    QVERIFY(!m_token.empty());
}

int TestServerLimits::signInStatus(const std::string &email) const
{
    return m_backend->call("POST", "/auth/v1/token?grant_type=password",
                           QJsonObject{{"email", QString::fromStdString(email)}, {"password", "password-1"}})
        .status;
}

void TestServerLimits::bodiesRefusedBeforeReading_data()
{
    // Each request announces a body and sends none of it: the answer must come from the head alone.
    // {key} is the publishable key, {token} a signed-in user's access token.
    QTest::addColumn<std::string>("head");
    QTest::addColumn<int>("status");
    const std::string upload = "POST /rest/v1/rpc/upsert_prompt_entries_guarded HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string hundredMegabytes = "Content-Length: 104857600\r\n";
    QTest::newRow("REST without a key") << upload + hundredMegabytes << 401;
    QTest::newRow("REST with a wrong key") << upload + "apikey: sb_publishable_wrong\r\n" + hundredMegabytes << 401;
    QTest::newRow("REST with a forged token")
        << upload + "apikey: {key}\r\nAuthorization: Bearer abc.def.ghi\r\n" + hundredMegabytes << 401;
    QTest::newRow("sign-up without a key")
        << std::string("POST /auth/v1/signup HTTP/1.1\r\nHost: 127.0.0.1\r\n") + hundredMegabytes << 401;
    QTest::newRow("function without a token")
        << std::string("POST /functions/v1/delete_account HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: {key}\r\n")
            + hundredMegabytes
        << 401;
    QTest::newRow("sync stream without a token")
        << std::string("POST /sync/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n") + hundredMegabytes << 401;
    QTest::newRow("sign-up over its size")
        << std::string("POST /auth/v1/signup HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: {key}\r\nContent-Length: 1048576\r\n")
        << 413;
    QTest::newRow("upload over its size")
        << upload + "apikey: {key}\r\nAuthorization: Bearer {token}\r\nContent-Length: 1073741824\r\n" << 413;
    QTest::newRow("provider form over its size")
        << std::string("POST /auth/v1/authorize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1048576\r\n") << 413;
    QTest::newRow("body of unknown length") << upload + "apikey: {key}\r\nTransfer-Encoding: chunked\r\n" << 411;
    // A client asking whether to send the body hears the refusal instead of "100 Continue".
    QTest::newRow("waiting to send, without a key") << upload + hundredMegabytes + "Expect: 100-continue\r\n" << 401;
    QTest::newRow("waiting to send, over its size")
        << upload + "apikey: {key}\r\nAuthorization: Bearer {token}\r\nContent-Length: 1073741824\r\n"
            "Expect: 100-continue\r\n"
        << 413;
}

void TestServerLimits::bodiesRefusedBeforeReading()
{
    QFETCH(std::string, head);
    QFETCH(int, status);
    RawConnection connection(m_backend->port());
    QVERIFY(connection.isOpen());
    head = replaced(replaced(head, "{key}", m_backend->publishableKey()), "{token}", m_token);
    QVERIFY(connection.send(head + "Content-Type: application/json\r\n\r\n"));
    QCOMPARE(connection.readStatus(), status);
    // The unread body cannot be told from a next request, so the server closes the connection.
    QVERIFY(connection.closedByServer());
    QVERIFY(connection.received().find("Connection: close") != std::string::npos);
}

void TestServerLimits::slowClientsDoNotStopOthers_data()
{
    QTest::addColumn<std::string>("head");
    QTest::newRow("headers a byte at a time") << std::string("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nX-Slow: ");
    QTest::newRow("body a byte at a time")
        << std::string("POST /rest/v1/rpc/delete_user_data HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: {key}\r\n"
                       "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
}

void TestServerLimits::slowClientsDoNotStopOthers()
{
    QFETCH(std::string, head);
    head = replaced(head, "{key}", m_backend->publishableKey());
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_backend->port()));
        QVERIFY(slow.back()->send(head));
    }
    Trickler trickler(slow, ' ');
    QCOMPARE(signInStatus("limits@example.org"), 200);
    QCOMPARE(m_backend->call("GET", "/rest/v1/prompt_entries?select=id", std::nullopt, m_token).status, 200);
    // However patient the trickle, each slow client is answered 408 and cut off.
    for (auto &connection : slow) {
        QVERIFY(connection->closedByServer());
        QCOMPARE(connection->received().substr(0, 12), std::string("HTTP/1.1 408"));
    }
}

void TestServerLimits::longHeadsAreCutOff_data()
{
    // Header lines of 1000 bytes each, sent as fast as the server takes them.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("status");
    QTest::newRow("a long head, finished") << 40 << true << 200;
    QTest::newRow("a head past the limit") << 100 << true << 431;
    QTest::newRow("header lines without end") << 500 << false << 431;
}

void TestServerLimits::longHeadsAreCutOff()
{
    QFETCH(int, lines);
    QFETCH(bool, finished);
    QFETCH(int, status);
    RawConnection connection(m_backend->port());
    QVERIFY(connection.send("GET /auth/v1/user HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + m_backend->publishableKey()
                            + "\r\nAuthorization: Bearer " + m_token + "\r\n"));
    const std::string line = "X-Filler: " + std::string(988, 'f') + "\r\n";
    // The server may stop reading and close while the lines are still going out.
    for (int i = 0; i < lines && connection.send(line); ++i) {
    }
    if (finished)
        connection.send("\r\n");
    QCOMPARE(connection.readStatus(), status);
    if (status != 200)
        QVERIFY(connection.closedByServer());
}

void TestServerLimits::streamsAreCappedPerUser()
{
    const QJsonObject session = m_backend->signUp("many-streams@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    std::vector<std::unique_ptr<RawConnection>> open;
    int refused = 0;
    for (int i = 0; i < kStreamsTried; ++i) {
        auto connection = std::make_unique<RawConnection>(m_backend->port());
        QVERIFY(connection->send(streamRequest(token)));
        const int status = connection->readStatus();
        if (status == 200)
            open.push_back(std::move(connection));
        else if (status == 429)
            ++refused;
        else
            QFAIL(qPrintable(QStringLiteral("stream answered %1").arg(status)));
    }
    QCOMPARE(int(open.size()), ServerConfig().maxStreamsPerUser);
    QCOMPARE(refused, kStreamsTried - ServerConfig().maxStreamsPerUser);
    // Others are served meanwhile: sign-in, REST and another user's stream.
    QCOMPARE(signInStatus("limits@example.org"), 200);
    QCOMPARE(m_backend->call("GET", "/rest/v1/prompt_entries?select=id", std::nullopt, m_token).status, 200);
    RawConnection other(m_backend->port());
    QVERIFY(other.send(streamRequest(m_token)));
    QCOMPARE(other.readStatus(), 200);
}

void TestServerLimits::bodiesWaitForRoomInTheBudget()
{
    constexpr size_t kBudget = 1024 * 1024;
    TestBackend backend(3600, [](ServerConfig &config) { config.bodyBudgetBytes = kBudget; });
    QVERIFY2(backend.isRunning(), backend.error().c_str());
    const std::string key = backend.publishableKey();
    const std::string token = backend.signUp("budget@example.org").value("access_token").toString().toStdString();
    const auto patch = [&](size_t length) {
        RawConnection connection(backend.port());
        connection.send(patchHead(key, token, length) + jsonOfSize(length));
        return connection.readStatus();
    };

    // Three quarters of the budget, taken once the head was read ("100 Continue"), half its body sent.
    const std::string held = jsonOfSize(kBudget * 3 / 4);
    RawConnection holder(backend.port());
    QVERIFY(holder.send(patchHead(key, token, held.size(), true)));
    QVERIFY(holder.readUntil("HTTP/1.1 100 Continue\r\n\r\n"));
    QVERIFY(holder.send(held.substr(0, held.size() / 2)));

    // Half the budget does not fit beside it: refused from the head, unread, and told when to come back.
    RawConnection refused(backend.port());
    QVERIFY(refused.send(patchHead(key, token, kBudget / 2)));
    QCOMPARE(refused.readStatus(), 503);
    QVERIFY(!headerValue(refused.received(), "Retry-After").empty());
    QVERIFY(std::stoi(headerValue(refused.received(), "Retry-After")) >= 1);
    QVERIFY(refused.closedByServer());
    QVERIFY(refused.received().find("Connection: close") != std::string::npos);
    // What is left fits.
    QCOMPARE(patch(kBudget / 8), 204);

    // Once the holder is answered the budget is whole again.
    QVERIFY(holder.send(held.substr(held.size() / 2)));
    QVERIFY2(holder.readUntil("HTTP/1.1 204 "), holder.received().c_str());
    QCOMPARE(patch(kBudget / 2), 204);
    // A body larger than the whole budget is taken while nothing else is in flight.
    QCOMPARE(patch(2 * kBudget), 204);

    // A sync stream hands its body back once it is open: streaming, it does not hold the budget.
    RawConnection stream(backend.port());
    QVERIFY(stream.send(streamRequest(token, jsonOfSize(kBudget * 3 / 4, "padding"))));
    QCOMPARE(stream.readStatus(), 200);
    QVERIFY(stream.readUntil("token_expires_in"));
    QCOMPARE(patch(kBudget / 2), 204);
}

void TestServerLimits::idleConnectionsMakeWay()
{
    // Three times as many connections as the server has threads, opened and left silent.
    constexpr int kThreads = 8;
    TestBackend backend(3600, [](ServerConfig &config) { config.maxConnections = kThreads; });
    QVERIFY2(backend.isRunning(), backend.error().c_str());
    backend.signUp("idle@example.org");
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 3 * kThreads; ++i) {
        idle.push_back(std::make_unique<RawConnection>(backend.port()));
        QVERIFY(idle.back()->isOpen());
    }
    // Answered well before the idle connections' keep-alive limit (30 s; the test client gives up at 10 s).
    QCOMPARE(backend.call("POST", "/auth/v1/token?grant_type=password",
                          QJsonObject{{"email", "idle@example.org"}, {"password", "password-1"}}).status,
             200);
    // The connections that gave way were closed without an answer.
    QVERIFY(idle.front()->closedByServer());
    QVERIFY(idle.front()->received().empty());
}

void TestServerLimits::answersLeaveInOnePiece()
{
    RawConnection connection(m_backend->port());
    const std::string request = "GET /auth/v1/user HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + m_backend->publishableKey()
        + "\r\nAuthorization: Bearer " + m_token + "\r\n\r\n";
    // Back-to-back calls on one connection, as an upload makes them.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(connection.send(request));
        const std::string piece = connection.readOnce();
        const auto headEnd = piece.find("\r\n\r\n");
        QVERIFY2(headEnd != std::string::npos, piece.c_str());
        const auto lengthAt = piece.find("Content-Length: ");
        QVERIFY(lengthAt != std::string::npos && lengthAt < headEnd);
        const size_t length = std::stoul(piece.substr(lengthAt + 16));
        QVERIFY(length > 0);
        QCOMPARE(piece.size(), headEnd + 4 + length);
    }
}

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_serverlimits.moc"
