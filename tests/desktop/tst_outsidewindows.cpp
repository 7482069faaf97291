// Operations that open a window of another program (the browser for an AI
// service, a settings or about link, the browser sign-in), on a real X
// server under a window manager, with the panel docked and not pinned. The
// browser is a small stand-in behind the platform's real URL opener: an
// `xdg-open` first on PATH that takes a second to open its X window, longer
// than the busy counter's release delay, as a browser that starts does. The
// panel must stay while that window opens and takes the focus, the count
// must be back at 0 afterwards, also when the operation fails, and the next
// press outside the panel then hides it.
#include "account/authactions.h"
#include "account/authclient.h"
#include "account/backend.h"
#include "account/backendconfig.h"
#include "account/credentialstore.h"
#include "channelbridge.h"
#include "core/busycounter.h"
#include "core/coro.h"
#include "core/preferencesservice.h"
#include "desktop/desktopservices.h"
#include "desktop/panelcontroller.h"
#include "linuxwindowmethods.h"
#include "prompt/send/aiengine.h"
#include "prompt/send/aiengineopener.h"
#include "settings/screens/settingslinks.h"
#include "settings/settingsstore.h"
#include "shell/outsideurl.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"
#include "testsupport.h"
#include "x11presswatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <csignal>

namespace {

constexpr int kBrowserStartMs = 1000;
const QString kBrowserTitle = QStringLiteral("Stand-in browser");

xcb_connection_t *x11() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString browserWindow()
{
    return run("xdotool", {"search", "--onlyvisible", "--name", "^" + kBrowserTitle + "$"}).section(u'\n', 0, 0);
}

bool windowManagerRuns() { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }

} // namespace

class TestOutsideWindows final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_windowManager;
    QWindow m_window;
    std::unique_ptr<LinuxWindowMethods> m_methods;
    std::unique_ptr<X11PressWatch> m_presses;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<DesktopServices> m_desktop;
    MemoryCredentialStore m_credentials;

    QString pidsFile() const { return m_dir.filePath("browser.pids"); }
    QString openedFile() const { return m_dir.filePath("browser.opened"); }
    QStringList openedAddresses() const
    {
        QFile f(openedFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }
    void closeBrowsers()
    {
        QFile f(pidsFile());
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &pid : f.readAll().split('\n'))
                if (pid.toInt() > 0)
                    ::kill(pid.toInt(), SIGTERM);
        }
        f.remove();
        QTRY_VERIFY_WITH_TIMEOUT(browserWindow().isEmpty(), 5000);
    }
    void showPanel()
    {
        runTask(m_desktop->panel().showOrFocusWindow());
        m_window.requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isActive(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under an X server");
        m_windowManager.start("openbox", {"--sm-disable"});
        QVERIFY(m_windowManager.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 10000);

        // The stand-in browser: the address in a window of its own, a second after it was asked for.
        const QString bin = m_dir.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QFile opener(QDir(bin).filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1'\necho \"$1\" >> '%2'\nsleep %3\n"
                                    "exec xmessage -title '%4' \"$1\"\n")
                         .arg(pidsFile(), openedFile(), QString::number(kBrowserStartMs / 1000.0), kBrowserTitle)
                         .toUtf8());
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));

        m_window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_methods = std::make_unique<LinuxWindowMethods>(&m_window);
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        m_presses = std::make_unique<X11PressWatch>(x11());
        auto prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        // Docked at the right edge, not pinned.
        prefs->setBool(switchSetting(&SettingsState::keepOnTop).key, false);
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, prefs);
        DesktopServices::Platform platform;
        platform.window = &m_window;
        platform.outsidePresses = m_presses.get();
        platform.programPath = QCoreApplication::applicationFilePath();
        platform.autostartFolder = m_dir.filePath("autostart");
        m_desktop = std::make_unique<DesktopServices>(platform);
        m_desktop->attach(*m_container);
        m_desktop->panel().dockWindowToEdge(480, true);
        setUrlOpener(openOutsideUrl);
    }
    void cleanup()
    {
        closeBrowsers();
        resetBackend();
        if (m_window.isVisible())
            runTask(m_desktop->panel().hideWindow());
        QFile::remove(openedFile());
    }
    void cleanupTestCase()
    {
        m_desktop.reset();
        m_container.reset();
        WindowChannel::instance().setHandler({});
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
    }

    void thePanelStaysWhileTheOutsideWindowOpens_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("address");
        QTest::newRow("sending a prompt to an AI service") << "send"
                                                           << "https://chatgpt.com/?q=a+b%26c";
        QTest::newRow("the settings' feedback link") << "link" << settingslinks::kPlayStore;
        QTest::newRow("the browser sign-in") << "signIn"
                                             << "http://127.0.0.1:9/auth/v1/authorize?provider=google";
    }
    void thePanelStaysWhileTheOutsideWindowOpens()
    {
        QFETCH(QString, operation);
        QFETCH(QString, address);
        if (operation == "signIn")
            initializeBackend(std::make_unique<AuthClient>(
                BackendConfig{QUrl("http://127.0.0.1:9"), "test-key", QUrl("http://127.0.0.1:9")}, m_credentials));
        showPanel();
        bool done = false;
        bool opened = false;
        auto task = [&]() -> QCoro::Task<void> {
            if (operation == "send") {
                send::AiEngineOpenHooks hooks = send::platformOpenHooks();
                hooks.copyText = [](const QString &) {};
                hooks.notice = [](const QString &) {};
                hooks.errorMessage = [](const QString &) {};
                auto sending = send::openAiEngineWithPrompt(*send::findAiEngine("ChatGPT"), "a b&c", hooks);
                opened = co_await std::move(sending) == send::AiEngineOpenResult::Web;
            } else if (operation == "link") {
                auto opening = openOutsideUrlWhileBusy(QUrl(address));
                opened = co_await std::move(opening);
            } else {
                auto signingIn = runWithBusyCounter(signInWithProvider("google"));
                opened = co_await std::move(signingIn);
            }
            done = true;
        };
        detachTask("outside window", task());
        QTRY_VERIFY_WITH_TIMEOUT(!browserWindow().isEmpty(), 10000);
        QCOMPARE(openedAddresses().size(), 1);
        QVERIFY2(openedAddresses().first().startsWith(address), qPrintable(openedAddresses().first()));
        // The outside window has the focus; the panel is still there.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.isActive(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(opened);
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        QTest::qWait(500);
        QVERIFY(m_window.isVisible());

        // Once handed over, the next press outside the panel hides it.
        const QString browser = browserWindow();
        run("xdotool", {"mousemove", "--window", browser, "10", "10"});
        run("xdotool", {"mousedown", "1"});
        QTest::qWait(100);
        run("xdotool", {"mouseup", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->panel().animating(), 5000);
    }

    void aPressInsideThePanelKeepsIt()
    {
        showPanel();
        auto opening = openOutsideUrlWhileBusy(QUrl(settingslinks::kHomepage));
        QVERIFY(runTask(std::move(opening)));
        QVERIFY(!m_window.isActive());
        QVERIFY(m_window.isVisible());
        // The operation has handed over: the count drops a moment after it answered.
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        // A press on the panel brings it back in front; from then on its own focus loss counts.
        const QRect frame = m_window.frameGeometry();
        run("xdotool", {"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y())});
        run("xdotool", {"mousedown", "1"});
        QTest::qWait(100);
        run("xdotool", {"mouseup", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isActive(), 5000);
        QTest::qWait(300);
        QVERIFY(m_window.isVisible());
        run("xdotool", {"windowactivate", browserWindow()});
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
    }

    void aFailedOperationLowersTheCountAndKeepsThePanel()
    {
        showPanel();
        // No backend: the browser sign-in fails before anything opens.
        auto signingIn = runWithBusyCounter(signInWithProvider("google"));
        QVERIFY_THROWS_EXCEPTION(AuthException, runTask(std::move(signingIn)));
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        QVERIFY(openedAddresses().isEmpty());
        QVERIFY(m_window.isVisible());
        QVERIFY(m_window.isActive());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestOutsideWindows test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_outsidewindows.moc"
