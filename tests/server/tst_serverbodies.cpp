// Many large request bodies at once over loopback, against the server program in a process of its
// own so that its memory can be read: the bodies that do not fit the budget for bodies in flight
// are answered 503 with Retry-After before they are read, the others are read and answered, every
// body gets through once its client waited as told, and the server's resident memory stays far
// below the sum of the bodies and falls back once they are done.
#include "rawconnection.h"
#include "testbackend.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr size_t kMiB = 1024 * 1024;
constexpr int kBodies = 40;
constexpr size_t kBodyBytes = 15 * kMiB;
constexpr int kBudgetMiB = 64;
// A client that was told to wait this often has waited far longer than the bodies take.
constexpr int kMostAttempts = 60;
constexpr int kStartMs = 20000;
// The peak may grow by this share of the bodies' sum at most: what the budget lets in, with the
// copies that reading and answering a body make.
constexpr double kPeakShareOfSum = 0.5;
// Once the bodies are done the server holds at most this much more than before them.
constexpr qint64 kKeptAfterKiB = 32 * 1024;

std::string jsonOfSize(size_t size)
{
    const std::string start = "{\"title\":\"", end = "\"}";
    return start + std::string(size - start.size() - end.size(), 'x') + end;
}

// The request head with another Content-Length.
std::string replacedLength(const std::string &head, size_t length)
{
    const std::string name = "Content-Length: ";
    const auto at = head.find(name) + name.size();
    return head.substr(0, at) + std::to_string(length) + head.substr(head.find("\r\n", at));
}

// One line of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(qint64 pid, const char *field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// brindlewick-server over the test backend's database, with its key and secret.
class ServerProcess {
public:
    bool start(const TestBackend &backend, const QStringList &extra)
    {
        // The password travels in the environment, as the program expects, not on its command line.
        QStringList conninfo;
        QString password;
        for (const QString &part : QString::fromStdString(backend.conninfo()).split(u' ', Qt::SkipEmptyParts)) {
            if (part.startsWith(QLatin1String("password=")))
                password = part.mid(9);
            else
                conninfo << part;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BRINDLEWICK_JWT_SECRET", QString::fromStdString(backend.jwtSecret()));
        env.insert("PGPASSWORD", password);
        m_process.setProcessEnvironment(env);
        m_process.start(qEnvironmentVariable("BW_SERVER_BINARY"),
                        QStringList{"--database", conninfo.join(u' '), "--publishable-key",
                                    QString::fromStdString(backend.publishableKey())}
                            + extra);
        if (!m_process.waitForStarted())
            return false;
        const QRegularExpression listening(QStringLiteral("listening: http://127\\.0\\.0\\.1:(\\d+)"));
        QByteArray said;
        while (m_process.waitForReadyRead(kStartMs)) {
            said += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromLatin1(said));
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return true;
            }
        }
        return false;
    }
    int port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    int m_port = 0;
};

struct Outcome {
    int status = 0;
    int busyAnswers = 0;
    int busyWithoutRetryAfter = 0;
};
} // namespace

class TestServerBodies final : public QObject {
    Q_OBJECT

private slots:
    void manyLargeBodiesAtOnce()
    {
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_SERVER_BINARY")), "BW_SERVER_BINARY names the program");
        TestBackend backend;
        QVERIFY2(backend.isRunning(), backend.error().c_str());
        const std::string token = backend.signUp("bodies@example.org").value("access_token").toString().toStdString();
        QVERIFY(!token.empty());
        ServerProcess server;
        QVERIFY(server.start(backend, {"--body-budget-mib", QString::number(kBudgetMiB)}));

        const std::string body = jsonOfSize(kBodyBytes);
        const std::string head =
            "PATCH /rest/v1/prompt_entries?id=eq.00000000-0000-4000-8000-000000000000 HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\napikey: "
            + backend.publishableKey() + "\r\nAuthorization: Bearer " + token
            + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        const auto send = [&] {
            RawConnection connection(server.port());
            connection.send(head);
            connection.sendUnlessAnswered(body.data(), body.size());
            const int status = connection.readStatus();
            const auto at = connection.received().find("\r\nRetry-After: ");
            const int wait = at == std::string::npos ? -1 : std::atoi(connection.received().c_str() + at + 15);
            return std::pair(status, wait);
        };
        // Small bodies first, so that what the server keeps for any traffic counts in the baseline.
        for (int i = 0; i < kBodies; ++i) {
            RawConnection connection(server.port());
            const std::string small = jsonOfSize(1024);
            connection.send(replacedLength(head, small.size()) + small);
            QCOMPARE(connection.readStatus(), 204);
        }
        const qint64 before = statusKiB(server.pid(), "VmRSS");
        QVERIFY(before > 0);

        std::vector<Outcome> outcomes(kBodies);
        std::vector<std::thread> clients;
        for (int i = 0; i < kBodies; ++i) {
            clients.emplace_back([&, i] {
                Outcome &outcome = outcomes[size_t(i)];
                for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
                    const auto [status, wait] = send();
                    outcome.status = status;
                    if (status != 503)
                        return;
                    ++outcome.busyAnswers;
                    if (wait < 1) {
                        ++outcome.busyWithoutRetryAfter;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::seconds(wait));
                }
            });
        }
        for (auto &client : clients)
            client.join();

        const qint64 peak = statusKiB(server.pid(), "VmHWM");
        qInfo("server memory: %lld KiB before, %lld KiB at the peak, %lld KiB right after", before, peak,
              statusKiB(server.pid(), "VmRSS"));
        // The last answers may have left before their memory went back.
        QTRY_VERIFY_WITH_TIMEOUT(statusKiB(server.pid(), "VmRSS") - before < kKeptAfterKiB, 5000);
        const qint64 after = statusKiB(server.pid(), "VmRSS");
        int busy = 0, accepted = 0, withoutHint = 0;
        for (const Outcome &outcome : outcomes) {
            busy += outcome.busyAnswers;
            accepted += outcome.status == 204;
            withoutHint += outcome.busyWithoutRetryAfter;
        }
        const qint64 sumKiB = qint64(kBodies) * qint64(kBodyBytes / 1024);
        qInfo("server memory: %lld KiB before, %lld KiB at the peak, %lld KiB after; %d bodies of %zu MiB, "
              "%d busy answers",
              before, peak, after, kBodies, kBodyBytes / kMiB, busy);
        QVERIFY2(busy > 0, "some bodies must have been turned back");
        QCOMPARE(withoutHint, 0);
        QCOMPARE(accepted, kBodies);
        QVERIFY2(peak - before < qint64(kPeakShareOfSum * double(sumKiB)), "the peak grew with the bodies' sum");
        QVERIFY(after < peak);
    }
};

QTEST_GUILESS_MAIN(TestServerBodies)
#include "tst_serverbodies.moc"
