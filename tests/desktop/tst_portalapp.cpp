// The program in a Wayland session (XDG_SESSION_TYPE=wayland, through the X
// server as XWayland would serve it) with Debian's real xdg-desktop-portal on
// a session bus of the test's own: with the tests' GlobalShortcuts backend
// behind the portal, the desktop binds the stored key and its presses show and
// hide the panel; without it, the log says at start that the key works only
// over X11 windows and names the command to bind. An X11 session keeps the key
// grab.
#include "portaltestbackend.h"
#include "programprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

constexpr int kStartMs = 20000;
// The first show after a start on a loaded machine (a CI run of every test
// at once) has taken over 15 s.
constexpr int kSlideMs = 30000;
const QByteArray kStarted = "Prompt rows update";

} // namespace

class TestPortalApp final : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_backend;
    const bool m_withBackend = !qEnvironmentVariableIsEmpty("BW_PORTAL_BACKEND");

    void start(QProcess &app, const QStringList &arguments, bool wayland)
    {
        QProcessEnvironment env = m_env;
        if (wayland)
            env.insert("XDG_SESSION_TYPE", "wayland");
        else
            env.insert("XDG_SESSION_TYPE", "x11");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), arguments);
        QVERIFY(app.waitForStarted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under an X server");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_APP_BINARY")), "BW_APP_BINARY names the program");
        QVERIFY(makeRuntimeFolder(m_home.path()));
        m_env = homeEnvironment(m_home.path());
        m_env.remove("WAYLAND_DISPLAY");
        if (m_withBackend)
            QVERIFY(portaltest::startBackend(m_backend));
    }
    void cleanupTestCase() { portaltest::stopBackend(m_backend); }

    void theDesktopsKeyTogglesThePanel()
    {
        if (!m_withBackend)
            QSKIP("needs the tests' backend behind the portal");
        QProcess app;
        start(app, {"--hide"}, true);
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 22).contains(kStarted), kStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            app.peek(1 << 22).contains("The desktop bound the hot key: Test desktop: CTRL+SHIFT+p"), kStartMs);
        QVERIFY(app.peek(1 << 22).contains("the hot key through the desktop portal's GlobalShortcuts"));
        QVERIFY(app.peek(1 << 22).contains("the screen edge only over X11 windows"));
        QCOMPARE(portaltest::ask("LastPreferredTrigger").toString(), QStringLiteral("CTRL+SHIFT+p"));
        QVERIFY(!panelShown());

        portaltest::ask("Press", {QStringLiteral("toggle")});
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kSlideMs);
        portaltest::ask("Press", {QStringLiteral("toggle")});
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kSlideMs);
        QCOMPARE(app.state(), QProcess::Running);
        quitProgram(app);
    }

    void withoutThePortalTheLogNamesTheCommand()
    {
        if (m_withBackend)
            QSKIP("needs a portal without a GlobalShortcuts backend");
        QProcess app;
        start(app, {"--hide"}, true);
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 22).contains(kStarted), kStartMs);
        const QByteArray log = app.peek(1 << 22);
        QVERIFY2(
            log.contains("Summoning in this session: the hot key only over X11 windows (the desktop offers no "
                         "GlobalShortcuts portal: bind \"brindlewick --toggle\" in the system's keyboard settings)"),
            log.right(4000).constData());
        // Said once.
        QCOMPARE(log.count("Summoning in this session"), 1);
        quitProgram(app);
    }

    void anX11SessionKeepsTheKeyGrab()
    {
        QProcess app;
        start(app, {"--hide"}, false);
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 22).contains(kStarted), kStartMs);
        QVERIFY(app.peek(1 << 22).contains("Summoning in this session: the hot key through an X11 key grab; the "
                                           "screen edge;"));
        quitProgram(app);
    }
};

QTEST_GUILESS_MAIN(TestPortalApp)
#include "tst_portalapp.moc"
