/*
 * Tests the single-instance guard with real sockets, lock files and processes. main() either runs
 * the tests or, when given one of the two flags, plays another start of the program in
 * runAsSecond(). startSecond() launches that other start, keeps this process's event loop turning
 * so that a guard living here can answer, and returns the exit code that stands for the role the
 * start was given. Other tests write to the guard's socket directly, and the last ones check the
 * message format alone.
 */
#include "instancemessage.h"
#include "singleinstance.h"
#include "testsupport.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// The second start is this test program again, started with "--second",
// the folder of the session's lock and the library's folder ("-" for none);
// it exits with 0 after a hand-over. "--hold" starts the same way, stays the
// running instance and says "running" once it is.
namespace {
constexpr char kSecondFlag[] = "--second";
constexpr char kHoldFlag[] = "--hold";
constexpr char kNoLibrary[] = "-";
// Differs from 0 for a hand-over and 1 for a failure, so the exit code alone tells which role the
// start got.
constexpr int kPrimaryExit = 2;
constexpr int kLibraryInUseExit = 3;
// Message time-outs for tests that look at one guard alone.
constexpr int kNeverMs = 600000;
// Falls well inside the five seconds that QTRY_COMPARE waits by default.
constexpr int kSoonMs = 100;
constexpr int kProcessMs = 20000;

// Reads its arguments by position: the flag, the session folder, the library folder, and from the
// fifth on what the start itself was given. main() calls it only when the first three are there.
int runAsSecond(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString library = args.at(3) == QLatin1String(kNoLibrary) ? QString() : args.at(3);
    // Lives until this function returns, so a held instance keeps its locks for as long as the
    // event loop runs.
    SingleInstance instance(args.at(2), library);
    const SingleInstance::Role role = instance.start(args.mid(4));
    // A held start that did not become the running instance falls through and reports its role
    // like any other.
    if (args.at(1) == QLatin1String(kHoldFlag) && role == SingleInstance::Role::primary) {
        std::printf("running\n");
        // Output to a pipe is buffered, and the test waits for this word before it goes on.
        std::fflush(stdout);
        return app.exec();
    }
    switch (role) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::primary:
        return kPrimaryExit;
    case SingleInstance::Role::libraryInUse:
        std::printf("held by %lld\n", static_cast<long long>(instance.libraryHolder().pid));
        return kLibraryInUseExit;
    case SingleInstance::Role::failed:
        break;
    }
    return 1;
}

// Hidden entries are included so that no file escapes notice, and sorting by name lets two
// listings of an unchanged folder compare equal.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// One temporary folder serves all slots, and several use the same session and library names in it.
// Each guard must therefore give up its locks when it is destroyed, or the next slot would find
// them taken.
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
            // QVERIFY returns without a value on failure, which a function that returns sockets
            // cannot do.
            if (!sockets.back()->waitForConnected(2000))
                qFatal("cannot connect to the instance socket");
        }
        return sockets;
    }
    // A socket that was refused leaves the connected state only after the event loop has run, so
    // callers poll this count instead of reading it once.
    static long connectedCount(const Sockets &sockets)
    {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto &s) { return s->state() == QLocalSocket::ConnectedState; });
    }

    int startSecond(const QStringList &arguments, const QString &session = {}, const QString &library = kNoLibrary,
                    QByteArray *output = nullptr)
    {
        QProcess second;
        // The order must match the positions runAsSecond() reads. An empty session stands for the
        // folder most tests give their first guard.
        second.start(QCoreApplication::applicationFilePath(),
                     QStringList{kSecondFlag, session.isEmpty() ? m_dir.path() : session, library} + arguments);
        // The running instance answers from this event loop.
        while (!second.waitForFinished(10)) {
            // One long wait would starve the guard in this thread, and the second start would get
            // no answer from it.
            QCoreApplication::processEvents();
            // The process may end while events are handled; waitForFinished() then returns false
            // every time, and without this check the loop would not stop.
            if (second.state() == QProcess::NotRunning)
                break;
        }
        if (output)
            *output = second.readAllStandardOutput();
        return second.exitCode();
    }

    QString folder(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // The link arrives only when it is the sole argument and has the brindlewick scheme, in either
    // case and with its spelling kept. In the other rows the window is still asked for, with an
    // empty link.
    void aSecondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("no arguments") << QStringList() << "";
        QTest::newRow("a link") << QStringList{"brindlewick://open/x?id=1"} << "brindlewick://open/x?id=1";
        QTest::newRow("a link in capitals") << QStringList{"BRINDLEWICK://open/x"} << "BRINDLEWICK://open/x";
        QTest::newRow("another scheme") << QStringList{"https://example.com"} << "";
        // A drive letter and colon have the form of a URL scheme, so a loose test for a link would
        // let this through.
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

    // The commands a desktop shortcut runs reach the running instance, and only as themselves.
    void aSecondStartHandsOverItsCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("received");
        QTest::newRow("--toggle") << QStringList{"--toggle"} << "toggle";
        QTest::newRow("--hide") << QStringList{"--hide"} << "hide";
        QTest::newRow("--show") << QStringList{"--show"} << "show";
        // The argument -v between the two commands is passed over, and --toggle overrides the
        // earlier --hide.
        QTest::newRow("the last one counts") << QStringList{"--hide", "-v", "--toggle"} << "toggle";
        QTest::newRow("with /startup") << QStringList{"/startup", "--hide"} << "hide";
        // What is not a known command does not fail the start; it falls back to showing the
        // window.
        QTest::newRow("one dash is no command") << QStringList{"-toggle"} << "show";
        QTest::newRow("an unknown command") << QStringList{"--jump"} << "show";
    }
    void aSecondStartHandsOverItsCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, received);
        SingleInstance first(m_dir.path());
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        // One list for all three signals: a hide that also asked for the window would leave two
        // entries and fail the comparison.
        QStringList heard;
        connect(&first, &SingleInstance::showRequested, this, [&heard] { heard << QStringLiteral("show"); });
        connect(&first, &SingleInstance::hideRequested, this, [&heard] { heard << QStringLiteral("hide"); });
        connect(&first, &SingleInstance::toggleRequested, this, [&heard] { heard << QStringLiteral("toggle"); });
        QCOMPARE(startSecond(arguments), 0);
        QTRY_COMPARE(heard, QStringList{received});
    }

    void afterTheFirstEndsTheNextIsFirst()
    {
        {
            // The inner scope destroys the first guard, which has to free its lock and socket
            // before the next one starts.
            SingleInstance first(m_dir.path());
            QCOMPARE(first.start({}), SingleInstance::Role::primary);
        }
        SingleInstance next(m_dir.path());
        QCOMPARE(next.start({}), SingleInstance::Role::primary);
    }

    // Two login sessions of one user have runtime folders of their own, so
    // the second cannot reach the first's socket; the library's lock still
    // stops it, before it wrote anything there.
    void aLibraryOpenInAnotherSessionIsRefused()
    {
        const QString library = folder("library");
        SingleInstance first(folder("session-1"), library);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        const QStringList before = folderEntries(library);
        // The test has not made this folder, so start() did, and the lock is the one thing in it.
        QCOMPARE(before, QStringList{SingleInstance::kLibraryLockName});
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        QByteArray output;
        QCOMPARE(startSecond({}, folder("session-2"), library, &output), kLibraryInUseExit);
        // The holder is the guard in this very process, so the refused start must have learned
        // this process's id from the library's lock.
        QCOMPARE(output.trimmed(), "held by " + QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(folderEntries(library), before);
        // A refusal is not a hand-over: the first instance is not asked to show anything.
        QCOMPARE(spy.count(), 0);
        // Within the first's session the start hands over as before.
        QCOMPARE(startSecond({"brindlewick://open/x"}, folder("session-1"), library), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("brindlewick://open/x"));
    }

    // A session whose start was refused still answers its own later starts
    // (they raise the window that says why), and a library of its own runs.
    void aRefusedStartStillListensInItsSession()
    {
        const QString library = folder("library");
        SingleInstance first(folder("session-1"), library);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        // Both guards live in one process here, and the library's lock must keep them apart all
        // the same.
        SingleInstance refused(folder("session-2"), library);
        QCOMPARE(refused.start({}), SingleInstance::Role::libraryInUse);
        QSignalSpy spy(&refused, &SingleInstance::showRequested);
        // The result is 0, not kLibraryInUseExit: the session's own instance is reached before the
        // library's lock matters.
        QCOMPARE(startSecond({}, folder("session-2"), library), 0);
        QTRY_COMPARE(spy.count(), 1);
        // With both the session and the library free, the start becomes a running instance of its
        // own.
        QCOMPARE(startSecond({}, folder("session-3"), folder("another library")), kPrimaryExit);
    }

    // The holder is killed outright and leaves both lock files behind: the
    // next start, from its session or another, takes them over and runs.
    void aLockOfAKilledInstanceIsTakenOver_data()
    {
        QTest::addColumn<QString>("nextSession");
        QTest::newRow("same session") << "session-1";
        QTest::newRow("another session") << "session-2";
    }
    void aLockOfAKilledInstanceIsTakenOver()
    {
        QFETCH(QString, nextSession);
        const QString library = folder("library");
        QProcess holder;
        // The holder needs a process of its own, as a guard in this one could only end through its
        // destructor, which tidies up.
        holder.start(QCoreApplication::applicationFilePath(), {kHoldFlag, folder("session-1"), library});
        QVERIFY(holder.waitForStarted());
        // Until the holder says so it may not have its locks yet, and the start below could get
        // them first. peek() leaves the text in the buffer, so each new try sees it from its
        // beginning.
        QTRY_VERIFY_WITH_TIMEOUT(holder.peek(64).startsWith("running"), kProcessMs);
        QCOMPARE(startSecond({}, folder("session-2"), library), kLibraryInUseExit);
        holder.kill();
        QVERIFY(holder.waitForFinished(kProcessMs));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
        // Were the file gone, the start below would succeed without taking anything over.
        QVERIFY(QFileInfo::exists(QDir(library).filePath(SingleInstance::kLibraryLockName)));
        SingleInstance next(folder(nextSession), library);
        QCOMPARE(next.start({}), SingleInstance::Role::primary);
    }

    // A library folder that cannot be written is no second instance: start-up
    // goes on and says what is wrong with the folder when it opens the library.
    void aLibraryFolderThatCannotBeLockedDoesNotBlock()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString library = folder("read-only");
        QVERIFY(QDir().mkpath(library));
        // The folder can still be entered and listed, but no lock file can be created in it.
        QVERIFY(QFile::setPermissions(library, QFile::ReadOwner | QFile::ExeOwner));
        SingleInstance first(folder("session-1"), library);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Another program of the user writes to the socket: bad lines change nothing.
    void foreignMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not json") << QByteArray("show please\n");
        QTest::newRow("show false") << QByteArray("{\"show\":false}\n");
        // A link of another scheme spoils the whole message, so the window is not shown either.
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
        // The guard closing the connection tells that it has dealt with the line. Counting signals
        // earlier would pass merely because nothing had been read yet.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }

    void connectionsBeyondTheCapAreRefused()
    {
        SingleInstance first(m_dir.path());
        // With the time-out out of reach, only the cap can close a connection. It is set before
        // start(), so it holds from the first connection on.
        first.setMessageTimeout(kNeverMs);
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        const Sockets silent = connectSilently(first, 3 * SingleInstance::kMaxPendingConnections);
        // The count must settle at exactly the cap: the surplus is turned away and those already
        // let in stay. The cast gives both sides the one type QTRY_COMPARE needs.
        QTRY_COMPARE(connectedCount(silent), long(SingleInstance::kMaxPendingConnections));
    }

    void anUnfinishedMessageTimesOut_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("nothing") << QByteArray();
        // Neither its JSON nor its line is finished, so the guard can only go on waiting until the
        // time-out.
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
        // The guard ends the connection by itself; the test leaves its side open.
        QTRY_COMPARE(silent.front()->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);
    }

    // Every place is held by a silent connection when the user starts the
    // program again: the start waits for the places to free and still shows
    // the window.
    void aSecondStartHandsOverWhileEveryPlaceIsHeld()
    {
        SingleInstance first(m_dir.path());
        // The time-out is left as it is here, since a place becomes free only when a silent
        // connection runs into it.
        QCOMPARE(first.start({}), SingleInstance::Role::primary);
        QSignalSpy spy(&first, &SingleInstance::showRequested);
        const Sockets silent = connectSilently(first, 3 * SingleInstance::kMaxPendingConnections);
        // At most the cap, not exactly: some of the silent connections may have timed out by the
        // time this is polled.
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
        // Valid JSON, but a message has to be an object.
        QTest::newRow("array") << QByteArray("[true]") << false;
        // The line itself holds the six characters of a JSON escape; the control character appears
        // only when the text is decoded, so the check has to come after that.
        QTest::newRow("control char in link") << QByteArray("{\"show\":true,\"link\":\"brindlewick://a\\u0001\"}") << false;
        QTest::newRow("toggle") << QByteArray("{\"show\":true,\"command\":\"toggle\"}") << true;
        QTest::newRow("hide") << QByteArray("{\"show\":true,\"command\":\"hide\"}") << true;
        // Each command needs "show":true beside it, hide included.
        QTest::newRow("a command without show") << QByteArray("{\"command\":\"toggle\"}") << false;
        QTest::newRow("an unknown command") << QByteArray("{\"show\":true,\"command\":\"quit\"}") << false;
        QTest::newRow("a command that is no text") << QByteArray("{\"show\":true,\"command\":1}") << false;
        // Commands are compared with their case, unlike the scheme of a link.
        QTest::newRow("a command in capitals") << QByteArray("{\"show\":true,\"command\":\"HIDE\"}") << false;
    }
    void messages()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        QCOMPARE(decodeInstanceMessage(line).has_value(), accepted);
        // Each command must survive encoding and decoding together with a link; this does not
        // depend on the row.
        for (const InstanceCommand command : {InstanceCommand::show, InstanceCommand::hide, InstanceCommand::toggle}) {
            const InstanceMessage m{"brindlewick://open/y", command};
            QCOMPARE(decodeInstanceMessage(encodeInstanceMessage(m)), std::optional<InstanceMessage>(m));
        }
        // What an instance of an older build reads: a show request, whatever the command.
        QVERIFY(encodeInstanceMessage({{}, InstanceCommand::hide}).contains("\"show\":true"));
    }
};

int main(int argc, char **argv)
{
    // The count is tested first, so argv[1] exists when it is read and runAsSecond() finds its
    // folders. This comes before the application object below because runAsSecond() makes its own,
    // and a process may have only one.
    if (argc > 3 && (qstrcmp(argv[1], kSecondFlag) == 0 || qstrcmp(argv[1], kHoldFlag) == 0))
        return runAsSecond(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
