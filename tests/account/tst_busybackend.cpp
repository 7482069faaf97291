// The app's calls to a backend too busy to take their bodies: the local server with a small budget
// for bodies in flight, held by a client that sends a body slowly, answers 503 with Retry-After
// before it reads a request's body. A call waits as asked and goes again; an upload that still
// cannot get through stays queued, and goes through once the backend has room.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/httpcall.h"
#include "account/uploadconnector.h"
#include "core/log.h"
#include "rawconnection.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace {
constexpr size_t kBudget = 256 * 1024;
const QString kRetried = QStringLiteral("The backend is busy; sending the request again");
} // namespace

class TestBusyBackend final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<SyncDatabase> m_db;
    QString m_user;
    std::string m_token;
    // Holds the whole budget: a patch whose head was taken and whose body has not all arrived.
    std::unique_ptr<RawConnection> m_hog;
    int m_retries = 0;
    // Set when the hog gives the budget back as soon as a call is told to wait.
    bool m_releaseOnRetry = false;
    int m_listener = -1;

    void holdTheBudget()
    {
        const std::string body = "{\"title\":\"" + std::string(kBudget - 12, 'x') + "\"}";
        m_hog = std::make_unique<RawConnection>(m_backend->port());
        QVERIFY(m_hog->send("PATCH /rest/v1/prompt_entries?id=eq.00000000-0000-4000-8000-000000000000 HTTP/1.1\r\n"
                            "Host: 127.0.0.1\r\napikey: "
                            + m_backend->publishableKey() + "\r\nAuthorization: Bearer " + m_token
                            + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
                            + "\r\nExpect: 100-continue\r\n\r\n"));
        // Past "100 Continue" the server has taken the body's bytes from its budget.
        QVERIFY(m_hog->readUntil("HTTP/1.1 100 Continue\r\n\r\n"));
        QVERIFY(m_hog->send(body.substr(0, body.size() / 2)));
    }
    qint64 queued() { return m_db->uploadQueueStats().count; }
    QCoro::Task<void> upload(UploadConnector &c) { co_await c.uploadData(*m_db); }
    QJsonArray serverPrompts() { return runTask(backendRest()->select("prompt_entries", "id", {}, "id.asc")); }

private slots:
    void initTestCase()
    {
        m_listener = logging::onRecord([this](const logging::LogRecord &r) {
            if (!r.message.startsWith(kRetried))
                return;
            ++m_retries;
            if (m_releaseOnRetry)
                m_hog.reset();
        });
        m_backend = std::make_unique<TestBackend>(3600, [](ServerConfig &config) { config.bodyBudgetBytes = kBudget; });
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        connectToTestBackend(*m_backend, m_store);
        runTask(backendAuth()->signUp("busy@example.com", "secret-pass-1"));
        m_user = backendAuth()->currentUser()->id;
        m_token = backendAuth()->currentSession()->accessToken.toStdString();
    }
    void init()
    {
        m_db =
            SyncDatabase::create(m_dir.filePath(QStringLiteral("b%1.db").arg(++m_files)), logging::logger("PowerSync"));
        runTask(m_db->waitForInit());
        m_retries = 0;
        m_releaseOnRetry = false;
    }
    void cleanup()
    {
        m_hog.reset();
        m_db.reset();
    }
    void cleanupTestCase()
    {
        logging::unsubscribe(m_listener);
        resetBackend();
    }

    void retryAfterReadsSecondsAndDates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("atLeastMs");
        QTest::addColumn<qint64>("atMostMs");
        const QByteArray inTenSeconds = QLocale::c()
                                            .toString(QDateTime::currentDateTimeUtc().addSecs(10),
                                                      QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                            .toLatin1();
        QTest::newRow("seconds") << QByteArray("2") << qint64(2000) << qint64(2000);
        QTest::newRow("no wait") << QByteArray("0") << qint64(0) << qint64(0);
        QTest::newRow("blanks") << QByteArray(" 3 ") << qint64(3000) << qint64(3000);
        QTest::newRow("an HTTP date") << inTenSeconds << qint64(8000) << qint64(10000);
        QTest::newRow("a date gone by") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << qint64(0) << qint64(0);
        QTest::newRow("negative") << QByteArray("-5") << qint64(-1) << qint64(-1);
        QTest::newRow("words") << QByteArray("soon") << qint64(-1) << qint64(-1);
        QTest::newRow("missing") << QByteArray() << qint64(-1) << qint64(-1);
    }
    void retryAfterReadsSecondsAndDates()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, atLeastMs);
        QFETCH(qint64, atMostMs);
        HttpResult result;
        result.status = 503;
        if (!value.isNull())
            result.headers.append({"retry-after", value});
        const auto wait = result.retryAfter();
        QCOMPARE(wait.has_value(), atLeastMs >= 0);
        if (wait) {
            QVERIFY2(wait->count() >= atLeastMs && wait->count() <= atMostMs,
                     qPrintable(QString::number(wait->count())));
        }
    }

    // The first call is turned back; the budget frees while it waits, and the call goes again.
    void aBusyBackendIsAskedAgain()
    {
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
            c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                      "updated_at, sort_order) VALUES ('busy-1', ?, 'busy-1', 'c1', 'T', 'B', "
                      "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z', 0)",
                      {m_user});
        }));
        holdTheBudget();
        m_releaseOnRetry = true;
        UploadConnector connector([] { return true; });
        runTask(upload(connector));
        QCOMPARE(m_retries, 1);
        QCOMPARE(queued(), 0);
        QCOMPARE(serverPrompts().size(), 1);
    }

    // The backend stays busy through every attempt: the call fails, nothing is cleared from the
    // queue, and once the backend has room the rows go up.
    void anUploadTheBackendCannotTakeStaysQueued()
    {
        runTask(m_db->pool().writeTransaction([&](SqliteConnection &c) {
            for (int i = 0; i < 3; ++i)
                c.execute("INSERT INTO prompt_entries (id, user_id, origin_id, category_id, title, prompt, created_at, "
                          "updated_at, sort_order) VALUES (?, ?, ?, 'c1', 'T', 'B', '2025-01-01T00:00:00.000Z', "
                          "'2025-01-01T00:00:00.000Z', 0)",
                          {QStringLiteral("held-%1").arg(i), m_user, QStringLiteral("held-%1").arg(i)});
        }));
        const qint64 before = queued();
        QVERIFY(before > 0);
        holdTheBudget();
        UploadConnector connector([] { return true; });
        const QString error = thrownMessage([&] { runTask(upload(connector)); });
        QVERIFY2(!error.isEmpty(), "a call the backend never took must fail");
        QVERIFY(m_retries >= 1);
        QCOMPARE(queued(), before);

        m_hog.reset();
        runTask(upload(connector));
        QCOMPARE(queued(), 0);
        QStringList ids;
        for (const QJsonValue &row : serverPrompts())
            ids << row.toObject().value("id").toString();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(ids.contains(QStringLiteral("held-%1").arg(i)), qPrintable(ids.join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestBusyBackend)
#include "tst_busybackend.moc"
