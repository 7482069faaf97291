// The program started twice under a real X server: a second start with
// "--toggle", "--show" or "--hide" hands its command to the running one and
// ends with 0 at once, saying nothing, and the running panel does what the
// command said. Without a running instance "--toggle" starts the app shown,
// "--hide" starts it hidden, as the login does.
#include "programprocess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

constexpr int kStartMs = 20000;
// A hand-over is one connection; the second start gives up after a few seconds.
constexpr int kHandOverMs = 15000;
constexpr int kSlideMs = 5000;
const QByteArray kStarted = "Prompt rows update";

// The panel mapped (or not) for a while: a search can miss a window for a moment while others come and go.
bool panelStays(bool shown, int ms = 1000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (panelShown() != shown)
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class TestPanelCommandsApp final : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    QProcessEnvironment m_env;

    void start(QProcess &app, const QStringList &arguments)
    {
        app.setProcessEnvironment(m_env);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), arguments);
        QVERIFY(app.waitForStarted());
    }

    // Runs a second start with the command and waits until the first has read it.
    void send(QProcess &first, const QString &command)
    {
        const int before = first.peek(1 << 22).count("A second start asked to ");
        QProcess second;
        start(second, {command});
        QVERIFY(second.waitForFinished(kHandOverMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 22).count("A second start asked to ") > before, kHandOverMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under an X server");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_APP_BINARY")), "BW_APP_BINARY names the program");
        QVERIFY(makeRuntimeFolder(m_home.path()));
        m_env = homeEnvironment(m_home.path());
    }

    void commandsReachTheRunningPanel()
    {
        QProcess first;
        first.setProcessChannelMode(QProcess::MergedChannels);
        start(first, {"--hide"});
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 22).contains(kStarted), kStartMs);
        // Started hidden: the start-up tasks have had their time to show it, and did not.
        QVERIFY(panelStays(false, 3000));

        send(first, "--toggle");
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kSlideMs);
        send(first, "--toggle");
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kSlideMs);
        send(first, "--hide");
        QVERIFY(panelStays(false));
        send(first, "--show");
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kSlideMs);
        send(first, "--show");
        QVERIFY(panelStays(true));
        send(first, "--hide");
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kSlideMs);
        QCOMPARE(first.state(), QProcess::Running);
        quitProgram(first);
    }

    void withoutARunningInstance_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("shown");
        QTest::newRow("--toggle") << "--toggle" << true;
        QTest::newRow("--show") << "--show" << true;
        QTest::newRow("--hide") << "--hide" << false;
    }
    void withoutARunningInstance()
    {
        QFETCH(QString, command);
        QFETCH(bool, shown);
        QProcess app;
        app.setProcessChannelMode(QProcess::MergedChannels);
        start(app, {command});
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 22).contains(kStarted), kStartMs);
        if (shown)
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kStartMs);
        else
            QVERIFY(panelStays(false, 3000));
        QCOMPARE(app.state(), QProcess::Running);
        quitProgram(app);
    }
};

QTEST_GUILESS_MAIN(TestPanelCommandsApp)
#include "tst_panelcommandsapp.moc"
