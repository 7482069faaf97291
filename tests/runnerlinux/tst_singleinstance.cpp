#include "instancemessage.h"
#include "singleinstance.h"
#include "testsupport.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

// The second start is this test program again, started with "--second"
// and the folder of the lock; it exits with 0 after a hand-over.
namespace {
constexpr char kSecondFlag[] = "--second";
// Message time-outs for tests that look at one guard alone.
constexpr int kNeverMs = 600000;
constexpr int kSoonMs = 100;

int runAsSecond(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    SingleInstance instance(args.at(2));
    const SingleInstance::Role role = instance.start(args.mid(3));
    return role == SingleInstance::Role::handedOver ? 0 : role == SingleInstance::Role::primary ? 2 : 1;
}
} // namespace

class TestSingleInstance final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    using Sockets = std::vector<std::unique_ptr<QLocalSocket>>;

    // Connections that write nothing, as another program of the user might open.
    static Sockets connectSilently(const SingleInstance &first, int count)
    {
        Sockets sockets;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QLocalSocket>());
            sockets.back()->connectToServer(first.socketPath());
            if (!sockets.back()->waitForConnected(2000))
                qFatal("cannot connect to the instance socket");
        }
        return sockets;
    }
    static long connectedCount(const Sockets &sockets)
    {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto &s) { return s->state() == QLocalSocket::ConnectedState; });
    }

    int startSecond(const QStringList &arguments)
    {
        QProcess second;
        second.start(QCoreApplication::applicationFilePath(),
                     QStringList{kSecondFlag, m_dir.path()} + arguments);
        // The running instance answers from this event loop.
        while (!second.waitForFinished(10)) {
            QCoreApplication::processEvents();
            if (second.state() == QProcess::NotRunning)
                break;
        }
        return second.exitCode();
    }

private slots:
    void aSecondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("no arguments") << QStringList() << "";
        QTest::newRow("a link") << QStringList{"brindlewick://open/x?id=1"} << "brindlewick://open/x?id=1";
        QTest::newRow("a link in capitals") << QStringList{"BRINDLEWICK://open/x"} << "BRINDLEWICK://open/x";
        QTest::newRow("another scheme") << QStringList{"https://example.com"} << "";
        QTest::newRow("a path with a drive") << QStringList{"C:\\notes.txt"} << "";
        QTest::newRow("two arguments") << QStringList{"brindlewick://open/x", "-v"} << "";
        QTest::newRow("/startup") << QStringList{"/startup"} << "";
    }
    void aSecondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        SingleInstance first(m_dir.path());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        QCOMPARE(startSecond(arguments), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), link);
    }

    void afterTheFirstEndsTheNextIsFirst()
    {
        {
            SingleInstance first(m_dir.path());
            QCOMPARE(first.start({}), SingleInstance::Role::primary);
        }
        SingleInstance next(m_dir.path());
        QCOMPARE(next.start({}), SingleInstance::Role::primary);
    }

    // Another program of the user writes to the socket: bad lines change nothing.
    void foreignMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not json") << QByteArray("show please\n");
        QTest::newRow("show false") << QByteArray("{\"show\":false}\n");
        QTest::newRow("a file link") << QByteArray("{\"show\":true,\"link\":\"file:///etc/passwd\"}\n");
        QTest::newRow("a link that is no text") << QByteArray("{\"show\":true,\"link\":7}\n");
        QTest::newRow("oversized") << QByteArray(8000, 'x') + "\n";
    }
    void foreignMessagesAreDropped()
    {
        QFETCH(QByteArray, line);
        SingleInstance first(m_dir.path());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(2000));
        socket.write(line);
        QVERIFY(socket.waitForBytesWritten(2000));
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }

    void connectionsBeyondTheCapAreRefused()
    {
        SingleInstance first(m_dir.path());
        first.setMessageTimeout(kNeverMs);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        const Sockets silent = connectSilently(first, 3 * SingleInstance::kMaxPendingConnections);
        QTRY_COMPARE(connectedCount(silent), long(SingleInstance::kMaxPendingConnections));
    }

    void anUnfinishedMessageTimesOut_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a message") << QByteArray("{\"show\":tr");
    }
    void anUnfinishedMessageTimesOut()
    {
        QFETCH(QByteArray, written);
        SingleInstance first(m_dir.path());
        first.setMessageTimeout(kSoonMs);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        const Sockets silent = connectSilently(first, 1);
        silent.front()->write(written);
        silent.front()->flush();
        QTRY_COMPARE(silent.front()->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }

    // Every place is held by a silent connection when the user starts the
    // program again: the start waits for the places to free and still shows
    // the window.
    void aSecondStartHandsOverWhileEveryPlaceIsHeld()
    {
        SingleInstance first(m_dir.path());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        const Sockets silent = connectSilently(first, 3 * SingleInstance::kMaxPendingConnections);
        QTRY_VERIFY(connectedCount(silent) <= SingleInstance::kMaxPendingConnections);
        QCOMPARE(startSecond({"brindlewick://open/x"}), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("brindlewick://open/x"));
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("show") << QByteArray("{\"show\":true}") << true;
        QTest::newRow("extra keys ignored") << QByteArray("{\"show\":true,\"x\":1}") << true;
        QTest::newRow("array") << QByteArray("[true]") << false;
        QTest::newRow("control char in link") << QByteArray("{\"show\":true,\"link\":\"brindlewick://a\\u0001\"}") << false;
    }
    void messages()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        QCOMPARE(decodeInstanceMessage(line).has_value(), accepted);
        const InstanceMessage m{"brindlewick://open/y"};
        QCOMPARE(decodeInstanceMessage(encodeInstanceMessage(m)), std::optional<InstanceMessage>(m));
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kSecondFlag) == 0)
        return runAsSecond(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
