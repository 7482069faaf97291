// The panel on a real X server (Xvfb), driven like a user drives it: the
// pointer and the keys come from xdotool through the XTEST extension.
#include "channelbridge.h"
#include "core/coro.h"
#include "core/preferencesservice.h"
#include "desktop/autostartentry.h"
#include "desktop/desktopbridge.h"
#include "desktop/desktopservices.h"
#include "desktop/hotkeyservice.h"
#include "desktop/panelcontroller.h"
#include "desktop/qwindowpanel.h"
#include "desktop/trayservice.h"
#include "desktop/windowwatcher.h"
#include "i18n/translationregistry.h"
#include "linuxwindowmethods.h"
#include "settings/settingscontroller.h"
#include "settings/settingsstore.h"
#include "shell/colorscheme.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"
#include "testsupport.h"
#include "x11hotkeys.h"
#include "x11pointerwatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

namespace {

// Drives one shared window along a single path: PanelController calls LinuxWindowMethods through a
// WindowChannel, and X11PointerWatch and X11Hotkeys work on Qt's own X connection, returned here.
// xdotool is a separate X client, so its input comes back through the server, and the checks poll
// for the result. The members are built once in initTestCase(); cleanup() puts edge watch, keys,
// pointer and panel back after each test. Tests that show the window through a DesktopServices of
// their own serve WindowChannel::instance() with the same methods and take the handler away again.
xcb_connection_t *x11() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

void xdotool(const QStringList &arguments)
{
    // Returns once xdotool has sent its input, not when the app has seen it; the app's events run
    // when the test next waits. A failure here marks the test as failed but returns only from this
    // helper.
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(p.waitForFinished(10000) && p.exitCode() == 0, qPrintable(p.readAllStandardError()));
}

void movePointer(int x, int y) { xdotool({"mousemove", QString::number(x), QString::number(y)}); }

QList<QByteArray> netWmState(const QWindow &window)
{
    // Asks the X server for the property, so the tests see what a window manager would read, not
    // Qt's own flags.
    xcb_connection_t *c = x11();
    // Name to number in one round trip; a failed request gives XCB_ATOM_NONE. Replies come from
    // malloc, and the caller frees them.
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    QList<QByteArray> names;
    // The length 64 counts 4-byte units, so up to 64 atoms are read. winId() creates the native
    // window if there is none yet.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return names;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    // The value's length is in bytes and an atom takes four: 12 bytes are three states.
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
        xcb_get_atom_name_reply_t *n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
        if (n) {
            names << QByteArray(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
            std::free(n);
        }
    }
    std::free(reply);
    return names;
}

panel::Rect dockedOnScreen(double width)
{
    // QRect::right() is the last pixel inside, so 1 is added for an edge that is outside. With a
    // usable area of 1600 by 900 at the origin and a width of 500 this gives left 1100, top 0,
    // right 1600, bottom 900.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {double(area.right() + 1 - width), double(area.top()), double(area.right() + 1), double(area.bottom() + 1)};
}

} // namespace

// Has to stand outside a namespace, as it specialises a Qt template.
Q_DECLARE_METATYPE(panel::Rect)

class TestX11Panel final : public QObject {
    Q_OBJECT

    QWindow m_window;
    // The order counts: later members hold pointers or references to earlier ones, and destruction
    // runs backwards, so the controller goes before the channel and the window.
    std::unique_ptr<QWindowPanel> m_panelWindow;
    std::unique_ptr<X11PointerWatch> m_watch;
    std::unique_ptr<X11Hotkeys> m_hotkeys;
    std::unique_ptr<LinuxWindowMethods> m_methods;
    // A channel of the test's own, apart from the global instance() that DesktopServices uses.
    WindowChannel m_channel;
    std::unique_ptr<PanelController> m_panel;
    // Reached by the controller through a hook, not copied, so a test can switch it at run time.
    bool m_slide = true;

    void waitUntilSettled()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->animating(), 10000);
    }
    void hidePanel()
    {
        if (m_window.isVisible())
            runTask(m_panel->hideWindow());
        QVERIFY(!m_window.isVisible());
    }

private slots:
    void initTestCase()
    {
        // On another platform x11() would use a null interface.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under an X server");
        m_window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_window.resize(480, 300);
        m_panelWindow = std::make_unique<QWindowPanel>(&m_window);
        m_watch = std::make_unique<X11PointerWatch>(x11());
        m_hotkeys = std::make_unique<X11Hotkeys>(x11());
        m_methods = std::make_unique<LinuxWindowMethods>(&m_window);
        m_methods->setEdgeWatch(m_watch.get());
        m_channel.setHandler(windowChannelHandler(*m_methods));
        // The way back from watch to panel: a dwell at the edge becomes an edgeTrigger call on the
        // channel, which PanelController answers by showing the panel.
        connect(m_watch.get(), &X11PointerWatch::triggered, this, [this](bool onRight) {
            m_channel.deliverCall(QStringLiteral("edgeTrigger"), QVariantMap{{QStringLiteral("onRight"), onRight}});
        });
        PanelController::Settings settings;
        settings.slideAnimation = [this] { return m_slide; };
        // The panel stays docked on the right, whichever side is watched.
        settings.onRight = [] { return true; };
        settings.storedOnRight = [] { return true; };
        m_panel = std::make_unique<PanelController>(*m_panelWindow, m_channel, settings);
        movePointer(800, 450);
    }
    void cleanup()
    {
        // Runs after a failed test too. The edge watch stops before the pointer moves and the
        // panel hides, so it cannot bring the panel back.
        m_panel->setEdgeTriggerMonitor(false, true);
        m_hotkeys->unregisterAll();
        movePointer(800, 450);
        hidePanel();
    }

    void slidesToTheDockedRectangle_data()
    {
        QTest::addColumn<bool>("slide");
        QTest::newRow("sliding") << true;
        QTest::newRow("slide animation off") << false;
    }
    void slidesToTheDockedRectangle()
    {
        QFETCH(bool, slide);
        m_slide = slide;
        m_panel->dockWindowToEdge(500);
        // Each left position on the way. At a width of 500 on a 1600 pixel wide screen the docked
        // left is 1100, so a larger one shows a slide from beyond the edge.
        QVector<int> lefts;
        connect(&m_window, &QWindow::xChanged, this, [&lefts](int x) { lefts << x; });
        runTask(m_panel->showOrFocusWindow());
        QVERIFY(m_window.isVisible());
        QVERIFY(!m_panel->animating());
        QCOMPARE(m_panelWindow->bounds(), dockedOnScreen(500));
        // A slide passes through positions beyond the docked one; showing in place does not.
        QCOMPARE(!lefts.isEmpty() && *std::max_element(lefts.begin(), lefts.end()) > 1100, slide);
        runTask(m_panel->hideWindow());
        QVERIFY(!m_window.isVisible());
        m_slide = true;
        // The slot writes to the local lefts, while its context object lives on.
        disconnect(&m_window, &QWindow::xChanged, this, nullptr);
    }

    void onlyTheLatestSlideClearsAnimating()
    {
        m_panel->dockWindowToEdge(480);
        // Both are started before either is awaited, so the hide takes over a show that is under
        // way. The overtaken show must still finish, or runTask() would not return.
        auto showing = m_panel->setPanelVisible(true);
        auto hiding = m_panel->setPanelVisible(false);
        runTask(std::move(showing));
        // The show was taken over by the hide, which still runs.
        QVERIFY(m_panel->animating());
        runTask(std::move(hiding));
        QVERIFY(!m_panel->animating());
        QVERIFY(!m_window.isVisible());
    }

    void aFailedShowClearsAnimating()
    {
        // A window that is gone: the first step of the show throws.
        QWindowPanel none(nullptr);
        PanelController broken(none, m_channel, PanelController::Settings{});
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(broken.setPanelVisible(true)));
        // A flag left set would hold up whoever waits for the panel to settle.
        QVERIFY(!broken.animating());
    }

    void edgeDwellShowsThePanelOncePerDwell()
    {
        m_panel->setEdgeTriggerMonitor(true, true);
        QVERIFY(m_panel->edgeMonitorActive());
        // One spy at each end of the path: the watch's signal and the controller's. Both must
        // count one.
        QSignalSpy triggers(m_watch.get(), &X11PointerWatch::triggered);
        QSignalSpy opened(m_panel.get(), &PanelController::edgeTriggered);
        // The last pixel column of the full screen, where the pointer comes to rest: 1599 on a
        // 1600 wide screen.
        const int edge = QGuiApplication::primaryScreen()->geometry().right();
        movePointer(edge, 450);
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isVisible(), 5000);
        waitUntilSettled();
        QCOMPARE(m_panelWindow->bounds(), dockedOnScreen(480));
        // Resting on at the edge, and moving along it, fires nothing more.
        movePointer(edge, 300);
        QTest::qWait(kSettle);
        QCOMPARE(triggers.count(), 1);
        QCOMPARE(opened.count(), 1);
    }

    void aSideChangeMovesTheWatch()
    {
        m_panel->setEdgeTriggerMonitor(true, true);
        // Changed without a stop in between: one watch moves over, and the right edge must go
        // dead.
        m_panel->setEdgeTriggerMonitor(true, false);
        QVERIFY(m_panel->edgeMonitorActive());
        QVERIFY(!m_watch->monitor().state().settings.onRight);
        QSignalSpy triggers(m_watch.get(), &X11PointerWatch::triggered);
        movePointer(QGuiApplication::primaryScreen()->geometry().right(), 450);
        // Nothing to poll for, so a fixed wait stands for no trigger.
        QTest::qWait(kSettle);
        QCOMPARE(triggers.count(), 0);
        movePointer(800, 450);
        movePointer(QGuiApplication::primaryScreen()->geometry().left(), 450);
        QTRY_COMPARE_WITH_TIMEOUT(triggers.count(), 1, 5000);
        QCOMPARE(triggers.at(0).at(0).toBool(), false);
        waitUntilSettled();
    }

    void edgeDwellRespectsTheCooldown()
    {
        // A cool-down of a few seconds: a quick second visit dwells but fires only once the cool-down has passed.
        m_channel.invokeMethod("startEdgeMonitor", QVariantMap{{"onRight", true}, {"threshold", 1}, {"dwellMs", 200},
                                                               {"cooldownMs", 5000}});
        QSignalSpy triggers(m_watch.get(), &X11PointerWatch::triggered);
        const int edge = QGuiApplication::primaryScreen()->geometry().right();
        movePointer(edge, 450);
        QTRY_COMPARE_WITH_TIMEOUT(triggers.count(), 1, 5000);
        movePointer(800, 450);
        // Away from the edge the watch arms again, even while the cool-down runs.
        QTRY_VERIFY_WITH_TIMEOUT(m_watch->monitor().state().armed, 5000);
        movePointer(edge, 450);
        QTRY_VERIFY_WITH_TIMEOUT(m_watch->monitor().state().dwelling, 5000);
        // 700 ms is longer than the 200 ms dwell and far shorter than the cool-down, so the dwell
        // is over and the trigger still held back.
        QTest::qWait(kSettle);
        QCOMPARE(triggers.count(), 1);
        QVERIFY(m_watch->monitor().state().armed);
        // The pointer has not moved: the held-back trigger comes by itself when the cool-down
        // ends.
        QTRY_COMPARE_WITH_TIMEOUT(triggers.count(), 2, 10000);
        // Started past the controller with its own times, so stopped the same way.
        m_channel.invokeMethod("stopEdgeMonitor");
    }

    void hotkeyTogglesThePanel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("keys");
        // An empty text stands for the default key, Ctrl+Shift+P.
        QTest::newRow("default") << QString() << "ctrl+shift+p";
        QTest::newRow("alt+space") << R"({"usageCode":458796,"modifiers":["alt"]})" << "alt+space";
        // X counts NumLock as a modifier and a grab matches modifiers exactly, so the combination
        // has to be grabbed with that bit as well.
        QTest::newRow("with NumLock on") << R"({"usageCode":458810,"modifiers":["control"]})" << "Num_Lock ctrl+F1";
    }
    void hotkeyTogglesThePanel()
    {
        QFETCH(QString, stored);
        QFETCH(QString, keys);
        HotkeyService service(m_hotkeys.get());
        service.setKeyDownHandler([this] { detachTask(QStringLiteral("toggle"), m_panel->toggleWindow()); });
        QVERIFY(service.initHotkeys(stored));
        // Num_Lock ctrl+F1 gives two presses, sent in that order; for the other rows first and
        // last are the same.
        const QStringList presses = keys.split(u' ');
        xdotool(QStringList{"key"} + presses);
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isVisible(), 5000);
        waitUntilSettled();
        // Just the combination: a second Num_Lock would switch the lock off before the hide is
        // tested.
        xdotool({"key", presses.last()});
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
        waitUntilSettled();
        // The lock lives in the X server and would reach the later tests.
        if (presses.size() > 1)
            xdotool({"key", presses.first()});
    }

    void aTakenHotkeyIsReported()
    {
        // Another X client holds Ctrl+Shift+P.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        // A key combination can be grabbed by one client at a time, and a second connection is a
        // second client even in the same process.
        X11Hotkeys otherProgram(other);
        // The result is an error text or nothing, so the negation means success.
        QVERIFY(!otherProgram.registerHotkey(defaultShowHideHotkey(), [] {}));

        HotkeyService service(m_hotkeys.get());
        QSignalSpy reported(&service, &HotkeyService::problemReported);
        QVERIFY(!service.initHotkeys(QString()));
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toString(), QStringLiteral("Failed to register Ctrl+Shift+P"));
        QVERIFY(!service.currentHotkey());
        // Nothing of the failed grab is left: once the other program lets go, the key is free.
        otherProgram.unregisterAll();
        QVERIFY(service.initHotkeys(QString()));
        otherProgram.unregisterAll();
        xcb_disconnect(other);
    }

    void aNewCombinationReleasesTheOldOne()
    {
        HotkeyService service(m_hotkeys.get());
        QVERIFY(service.initHotkeys(QString()));
        const QString altSpace = QStringLiteral(R"({"usageCode":458796,"modifiers":["alt"]})");
        QVERIFY(service.initHotkeys(altSpace));
        QVERIFY(service.currentHotkey() && sameCombination(*service.currentHotkey(),
                                                           parseHotkeyJson(altSpace, defaultShowHideHotkey())));
        // Another program can now take Ctrl+Shift+P, but not Alt+Space.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        X11Hotkeys otherProgram(other);
        QVERIFY(!otherProgram.registerHotkey(defaultShowHideHotkey(), [] {}));
        // An error text: the service still holds Alt+Space.
        QVERIFY(otherProgram.registerHotkey(parseHotkeyJson(altSpace, defaultShowHideHotkey()), [] {}));
        // The same text again keeps the grab as it is.
        QVERIFY(service.initHotkeys(altSpace));
        otherProgram.unregisterAll();
        xcb_disconnect(other);
    }

    void aPrintableKeyAloneIsRefused()
    {
        HotkeyService service(m_hotkeys.get());
        QSignalSpy reported(&service, &HotkeyService::problemReported);
        // Shift alone does not make a letter a hot key: grabbed, it would be lost for typing in
        // every program.
        QVERIFY(!service.initHotkeys(R"({"usageCode":458756,"modifiers":["shift"]})"));
        QCOMPARE(reported.count(), 1);
        QVERIFY(reported.at(0).at(0).toString().startsWith(QStringLiteral("Shift+A would take that key away")));
        // The key was not grabbed: another program can take it.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        X11Hotkeys otherProgram(other);
        QVERIFY(!otherProgram.registerHotkey(makeHotkey(458756, {HotkeyModifier::shift}), [] {}));
        otherProgram.unregisterAll();
        xcb_disconnect(other);
    }

    void aResizeIsRemembered()
    {
        QTemporaryDir dir;
        PreferencesService prefs(dir.filePath(QStringLiteral("prefs.json")));
        WindowWatcher::Hooks hooks;
        WindowWatcher watcher(&m_window, prefs, hooks);
        runTask(m_panel->showOrFocusWindow());
        QSignalSpy saved(&watcher, &WindowWatcher::widthSaved);
        // Resized from outside the app, as a window manager does it; the height is passed
        // unchanged.
        xdotool({"windowsize", QString::number(m_window.winId()), "560", QString::number(m_window.height())});
        QTRY_COMPARE_WITH_TIMEOUT(prefs.getDouble(settingskeys::kWindowWidth), std::optional<double>(560), 5000);
        QCOMPARE(saved.count(), 1);
        // The next dock uses it.
        m_panel->dockWindowToEdge(*prefs.getDouble(settingskeys::kWindowWidth));
        QCOMPARE(m_panelWindow->bounds(), dockedOnScreen(560));
    }

    void theTaskbarSkipsThePanel_data()
    {
        QTest::addColumn<bool>("keepOnTop");
        QTest::newRow("ordinary") << false;
        QTest::newRow("kept on top") << true;
    }
    void theTaskbarSkipsThePanel()
    {
        QFETCH(bool, keepOnTop);
        // Set while the window is hidden, so the next show carries the flag to the X server.
        m_window.setFlag(Qt::WindowStaysOnTopHint, keepOnTop);
        // Twice: a window shown again must not lose the hints.
        for (int round = 0; round < 2; ++round) {
            runTask(m_panel->showOrFocusWindow());
            const QList<QByteArray> state = netWmState(m_window);
            QVERIFY2(state.contains("_NET_WM_STATE_SKIP_TASKBAR"), state.join(' ').constData());
            QVERIFY2(state.contains("_NET_WM_STATE_SKIP_PAGER"), state.join(' ').constData());
            // Keeping on top adds its state to the two others; neither may overwrite the other.
            QCOMPARE(state.contains("_NET_WM_STATE_ABOVE"), keepOnTop);
            runTask(m_panel->hideWindow());
        }
        m_window.setFlag(Qt::WindowStaysOnTopHint, false);
    }

    void theInnerEdgeSetsTheWidth_data()
    {
        QTest::addColumn<int>("fromRight");
        QTest::addColumn<double>("width");
        // The width is kept between 360 and 640: 560 stays, 900 becomes 640 and 100 becomes 360.
        QTest::newRow("within the limits") << 560 << 560.0;
        QTest::newRow("beyond the widest") << 900 << 640.0;
        QTest::newRow("below the narrowest") << 100 << 360.0;
    }
    void theInnerEdgeSetsTheWidth()
    {
        QFETCH(int, fromRight);
        QFETCH(double, width);
        // DesktopServices talks to the global channel, so that one is served by the same window
        // methods for the length of the test.
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        QTemporaryDir dir;
        DesktopServices desktop({&m_window, nullptr, nullptr, QCoreApplication::applicationFilePath(), dir.path()});
        desktop.panel().dockWindowToEdge(480, true);
        runTask(desktop.panel().showOrFocusWindow());
        const int edge = QGuiApplication::primaryScreen()->availableGeometry().right() + 1;
        // Takes a screen position, not a width: with the edge at 1600, 560 from the right is x
        // 1040.
        desktop.resizeFromInnerEdge(edge - fromRight);
        // Read through the other panel object, which wraps the same window.
        QCOMPARE(m_panelWindow->bounds(), dockedOnScreen(width));
        runTask(desktop.panel().hideWindow());
        // instance() outlives the test, while the handler refers to m_methods.
        WindowChannel::instance().setHandler({});
    }

    void aBurstOfResizesIsSavedOnce()
    {
        QTemporaryDir dir;
        PreferencesService prefs(dir.filePath(QStringLiteral("prefs.json")));
        WindowWatcher watcher(&m_window, prefs, WindowWatcher::Hooks{});
        runTask(m_panel->showOrFocusWindow());
        QSignalSpy saved(&watcher, &WindowWatcher::widthSaved);
        QElapsedTimer sinceLast;
        // The pauses of 100 ms are shorter than the debounce, so each resize restarts the wait and
        // the first three widths are not saved.
        for (int width : {400, 450, 500, 520}) {
            m_window.resize(width, m_window.height());
            sinceLast.start();
            QTest::qWait(100);
            QCOMPARE(saved.count(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
        // sinceLast was restarted at the last resize, so the debounce counts from there and not
        // from the first.
        QVERIFY(sinceLast.elapsed() >= WindowWatcher::kDebounceMs);
        QCOMPARE(saved.at(0).at(0).toInt(), 520);
        QCOMPARE(prefs.getDouble(settingskeys::kWindowWidth), std::optional<double>(520));
        QTest::qWait(kSettle);
        QCOMPARE(saved.count(), 1);
    }

    void aCloseRequestHides()
    {
        QTemporaryDir dir;
        PreferencesService prefs(dir.filePath(QStringLiteral("prefs.json")));
        WindowWatcher::Hooks hooks;
        // Detached: the hook is called from within the close event, which cannot wait for the
        // slide.
        hooks.hideWindow = [this] { detachTask(QStringLiteral("hide"), m_panel->hideWindow()); };
        WindowWatcher watcher(&m_window, prefs, hooks);
        runTask(m_panel->showOrFocusWindow());
        // close() returns false because the watcher refuses the event; the panel then hides by its
        // own way, and the window lives on.
        QVERIFY(!m_window.close());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
        QVERIFY(prefs.getDouble(settingskeys::kWindowWidth));
    }

    void escapeHidesOnlyWithAWayBack_data()
    {
        QTest::addColumn<bool>("hotkey");
        QTest::addColumn<bool>("edge");
        // hides is true as soon as one way back works; the third way, the tray, is missing in
        // these rows.
        QTest::addColumn<bool>("hides");
        QTest::newRow("no tray, no hot key, no edge") << false << false << false;
        QTest::newRow("the hot key") << true << false << true;
        QTest::newRow("the screen edge") << false << true << true;
    }
    void escapeHidesOnlyWithAWayBack()
    {
        QFETCH(bool, hotkey);
        QFETCH(bool, edge);
        QFETCH(bool, hides);
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        QTemporaryDir dir;
        DesktopServices desktop(
            {&m_window, m_hotkeys.get(), nullptr, QCoreApplication::applicationFilePath(), dir.path()});
        // The facility is passed in each row; what makes the key a way back is the registration.
        if (hotkey)
            QVERIFY(desktop.hotkeys().initHotkeys(QString()));
        desktop.panel().setEdgeTriggerMonitor(edge, true);
        runTask(desktop.panel().showOrFocusWindow());
        DesktopBridge bridge;
        QCOMPARE(bridge.canHideByEscape(), hides);
        // Called in the first row too, where it must do nothing: the bridge itself refuses, not
        // just its caller.
        bridge.hideByEscape();
        if (hides) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
        } else {
            QTest::qWait(kSettle);
            QVERIFY(m_window.isVisible());
        }
        // cleanup() knows m_panel but not this controller, so its slide, its watch and its panel
        // are ended here while it still exists.
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.panel().animating(), 5000);
        desktop.panel().setEdgeTriggerMonitor(false, true);
        if (m_window.isVisible())
            runTask(desktop.panel().hideWindow());
        WindowChannel::instance().setHandler({});
    }

    void startedAtLoginTheWaysBackAreReadyAndThePanelStaysHidden()
    {
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        QTemporaryDir dir;
        auto prefs = std::make_shared<PreferencesService>(dir.filePath(QStringLiteral("prefs.json")));
        // The stored names come from the settings table, and the values are written before
        // attach() and the start-up tasks can read them.
        prefs->setBool(switchSetting(&SettingsState::edgeTrigger).key, true);
        prefs->setBool(switchSetting(&SettingsState::windowOnRight).key, true);
        ServiceContainer container;
        container.override(persistenceProvider, prefs);
        DesktopServices desktop(
            {&m_window, m_hotkeys.get(), nullptr, QCoreApplication::applicationFilePath(), dir.path()});
        desktop.attach(container);
        // false is the start at login: prepare the ways back but leave the panel hidden.
        runTask(desktop.runStartupTasks(false));
        QTest::qWait(kSettle);
        QVERIFY(!m_window.isVisible());
        QVERIFY(desktop.hotkeys().currentHotkey());
        QVERIFY(desktop.panel().edgeMonitorActive());
        // The hot key brings it.
        xdotool({"key", "ctrl+shift+p"});
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.panel().animating(), 5000);
        runTask(desktop.panel().hideWindow());
        // Leaving the root view stops the edge watch.
        desktop.detach();
        QVERIFY(!desktop.panel().edgeMonitorActive());
        // Checked in the watch itself, not just in the controller's flag.
        QCOMPARE(m_watch->monitor().state().targetWindow, std::uintptr_t(0));
        WindowChannel::instance().setHandler({});
    }

    void theAutostartEntryNamesThisProgram()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("autostart"));
        QDir().mkpath(folder);
        QFile stale(QDir(folder).filePath(QLatin1String(kAutostartFileName)));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // An entry from a program at another path; applyAutoStart(true) must replace it, not take
        // it for done.
        stale.write("[Desktop Entry]\nType=Application\nExec=\"/opt/old/brindlewick\" /startup\n");
        stale.close();
        DesktopServices desktop({&m_window, nullptr, nullptr, QCoreApplication::applicationFilePath(), folder});
        QVERIFY(desktop.applyAutoStart(true));
        QVERIFY(stale.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(stale.readAll());
        stale.close();
        QCOMPARE(autostartEntryProgram(text), std::optional<QString>(QCoreApplication::applicationFilePath()));
        QVERIFY(text.contains(QLatin1String(" /startup\n")));
        QVERIFY(desktop.applyAutoStart(false));
        QVERIFY(!stale.exists());
    }

    void theTrayMenuWorksWithATrayHost()
    {
        QProcess host;
        host.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "left", "--widthtype", "request",
                                              "--heighttype", "pixel", "--height", "32", "--SetDockType", "false"});
        QVERIFY(host.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        int toggles = 0, shows = 0, quits = 0;
        // Counting callbacks show which action an input reaches: toggle for a left click, show and
        // quit for the two entries.
        TrayService tray({[&] { ++toggles; }, [&] { ++shows; }, [&] { ++quits; }, [] { return false; },
                          [] { return false; }});
        QSignalSpy absent(&tray, &TrayService::trayUnavailable);
        tray.initTray();
        QVERIFY(tray.isShown());
        QCOMPARE(absent.count(), 0);
        QCOMPARE(tray.icon()->toolTip(), QStringLiteral("Brindlewick"));
        QCOMPARE(tray.menu()->actions().size(), 2);
        QCOMPARE(tray.menu()->actions().at(0)->text(), QStringLiteral("Show Brindlewick"));
        QCOMPARE(tray.menu()->actions().at(1)->text(), QStringLiteral("Quit"));
        // A click on the icon where the tray host shows it.
        QTRY_VERIFY_WITH_TIMEOUT(tray.icon()->geometry().isValid() && !tray.icon()->geometry().isEmpty(), 10000);
        const QPoint centre = tray.icon()->geometry().center();
        movePointer(centre.x(), centre.y());
        xdotool({"click", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(toggles, 1, 5000);
        tray.menu()->actions().at(0)->trigger();
        QCOMPARE(shows, 1);
        tray.menu()->actions().at(1)->trigger();
        QCOMPARE(quits, 1);
        tray.removeTray();
        host.terminate();
        // aMissingTrayHostIsSaidOnce() relies on no host being left.
        QVERIFY(host.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    // Every right-click on the icon opens its menu, a quick click as much
    // as a press held a while, also while the panel is shown and has the
    // focus (which the menu then takes), under a window manager as on a
    // desktop. The menu stays open once the button is up; a click elsewhere
    // closes it, and then the panel hides as on any loss of its focus.
    void theTrayMenuOpensOnEveryRightClick_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::newRow("quick click") << 0;
        QTest::newRow("press and hold") << 600;
    }
    void theTrayMenuOpensOnEveryRightClick()
    {
        QFETCH(int, holdMs);
        QProcess wm;
        // Brings the focus handling of a desktop, on which it depends whether the panel stays when
        // the menu opens.
        wm.start(QStringLiteral("openbox"), {"--sm-disable"});
        QVERIFY(wm.waitForStarted());
        QProcess host;
        host.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "left", "--widthtype", "request",
                                              "--heighttype", "pixel", "--height", "32", "--SetDockType", "false"});
        QVERIFY(host.waitForStarted());
        // Whatever the outcome, the later cases find no tray host and no window manager.
        const auto stopHelpers = qScopeGuard([&] {
            // Runs after desktop and container are gone, since they are declared later, and on an
            // early return too.
            WindowChannel::instance().setHandler({});
            for (QProcess *p : {&host, &wm}) {
                p->terminate();
                p->waitForFinished(5000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        QTemporaryDir dir;
        ServiceContainer container;
        container.override(persistenceProvider,
                           std::make_shared<PreferencesService>(dir.filePath(QStringLiteral("prefs.json"))));
        {
            DesktopServices desktop({&m_window, nullptr, nullptr, QCoreApplication::applicationFilePath(), dir.path()});
            desktop.attach(container);
            TrayService &tray = desktop.tray();
            tray.initTray();
            QTRY_VERIFY_WITH_TIMEOUT(tray.icon()->geometry().isValid() && !tray.icon()->geometry().isEmpty(), 10000);
            const QPoint centre = tray.icon()->geometry().center();
            QTest::qWait(kSettle);
            constexpr int kClicks = 4;
            // Counted, not checked in the loop, so that a failure tells how many of the four
            // clicks worked.
            int opened = 0;
            for (int i = 0; i < kClicks; ++i) {
                // The last click of a round hides the panel, so each round shows it again.
                runTask(desktop.panel().showOrFocusWindow());
                QTRY_VERIFY_WITH_TIMEOUT(!desktop.panel().animating(), 5000);
                // The panel must have the focus, or the menu would have none to take.
                QTRY_VERIFY_WITH_TIMEOUT(m_window.isActive(), 5000);
                movePointer(centre.x(), centre.y());
                if (holdMs == 0) {
                    xdotool({"click", "3"});
                } else {
                    xdotool({"mousedown", "3"});
                    QTest::qWait(holdMs);
                    xdotool({"mouseup", "3"});
                }
                // qWaitFor() returns false instead of leaving the test, so a missing menu costs
                // one count.
                if (QTest::qWaitFor([&] { return tray.menu()->isVisible(); }, 3000)) {
                    // Still open a while after the button came up, the panel beside it.
                    QTest::qWait(kSettle);
                    // The menu has taken the focus, and the panel must not take that for a loss
                    // and hide.
                    if (tray.menu()->isVisible() && m_window.isVisible())
                        ++opened;
                }
                movePointer(centre.x() + 500, centre.y() + 400);
                xdotool({"click", "1"});
                QTRY_VERIFY_WITH_TIMEOUT(!tray.menu()->isVisible(), 3000);
                QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
                QTRY_VERIFY_WITH_TIMEOUT(!desktop.panel().animating(), 5000);
            }
            tray.removeTray();
            QCOMPARE(opened, kClicks);
        }
    }

    // The menu takes the app's colours: the menu surface of the theme and
    // the accent's shade under the entry the pointer is on.
    void theTrayMenuTakesTheAppsLook()
    {
        TrayService tray({[] {}, [] {}, [] {}, [] { return false; }, [] { return false; }});
        tray.initTray();
        // One flag serves twice, as the dark scheme and as the right-to-left argument, so two
        // rounds cover both colours and both directions.
        for (const bool dark : {false, true}) {
            const ColorScheme scheme = colorSchemeFromSeed(0xFF6750A4, dark);
            tray.setLook(scheme, dark);
            QCOMPARE(tray.menu()->palette().color(QPalette::Window), scheme.surfaceContainerHigh);
            QCOMPARE(tray.menu()->palette().color(QPalette::Text), scheme.onSurface);
            QCOMPARE(tray.menu()->layoutDirection(), dark ? Qt::RightToLeft : Qt::LeftToRight);
            // Made again (a new language): the look stays.
            tray.initTray();
            QCOMPARE(tray.menu()->palette().color(QPalette::Window), scheme.surfaceContainerHigh);
            QCOMPARE(tray.menu()->layoutDirection(), dark ? Qt::RightToLeft : Qt::LeftToRight);
            // Entries as tall as the app's own menus.
            QVERIFY(tray.menu()->actionGeometry(tray.menu()->actions().at(0)).height() >= 48);
            // As drawn: the menu's surface, and the second entry's text at
            // the start of the reading direction (the short "Quit").
            tray.menu()->adjustSize();
            const QImage drawn = tray.menu()->grab().toImage();
            QCOMPARE(drawn.pixelColor(4, drawn.height() / 2).rgb(), scheme.surfaceContainerHigh.rgb());
            const QRect entry = tray.menu()->actionGeometry(tray.menu()->actions().at(1));
            // Starting values that fail both directions if no text is drawn: the two gaps would
            // then be equal.
            int first = drawn.width(), last = -1;
            constexpr int kInsideBorder = 3;
            // Each pixel row is compared with its own first pixel inside the border, so whatever
            // differs is text.
            for (int y = entry.top(); y <= entry.bottom(); ++y)
                for (int x = kInsideBorder; x < drawn.width() - kInsideBorder; ++x)
                    if (drawn.pixelColor(x, y).rgb() != drawn.pixelColor(kInsideBorder, y).rgb()) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            // The smaller gap is at the reading start. Text from 20 to 60 in a width of 200 leaves
            // 20 on the left and 139 on the right, so it runs left to right.
            QVERIFY2(dark ? drawn.width() - 1 - last < first : first < drawn.width() - 1 - last,
                     qPrintable(QStringLiteral("text from %1 to %2 of %3").arg(first).arg(last).arg(drawn.width())));
        }
        tray.removeTray();
    }

    // The language chosen in the settings: the controller's effect re-creates the tray in it.
    void theTrayMenuFollowsTheLanguage()
    {
        QTemporaryDir dir;
        ServiceContainer container;
        container.override(persistenceProvider,
                           std::make_shared<PreferencesService>(dir.filePath(QStringLiteral("prefs.json"))));
        DesktopServices desktop({&m_window, nullptr, nullptr, QCoreApplication::applicationFilePath(), dir.path()});
        desktop.attach(container);
        desktop.tray().initTray();
        QCOMPARE(desktop.tray().menu()->actions().at(0)->text(), QStringLiteral("Show Brindlewick"));
        SettingsController &controller = *container.read(settingsControllerProvider);
        runTask(controller.chooseLanguage(AppLocale::de));
        // menu() is read anew each time, since the tray is made again and an older pointer may be
        // gone.
        QCOMPARE(desktop.tray().menu()->actions().at(0)->text(), QStringLiteral("Brindlewick anzeigen"));
        QCOMPARE(desktop.tray().menu()->actions().at(1)->text(), QStringLiteral("Beenden"));
        // Back to English, as the language holds for the whole process.
        runTask(controller.chooseLanguage(AppLocale::en));
        QCOMPARE(desktop.tray().menu()->actions().at(1)->text(), QStringLiteral("Quit"));
        desktop.tray().removeTray();
        desktop.detach();
    }

    void aMissingTrayHostIsSaidOnce()
    {
        // The tests before this one must have ended their tray hosts.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        TrayService tray({[] {}, [] {}, [] {}, [] { return false; }, [] { return false; }});
        QSignalSpy absent(&tray, &TrayService::trayUnavailable);
        tray.initTray();
        // A second start, as after a change of language, must not repeat the notice.
        tray.initTray();
        QCOMPARE(absent.count(), 1);
        QVERIFY(!tray.isShown());
        // The hot key still shows the panel.
        HotkeyService service(m_hotkeys.get());
        service.setKeyDownHandler([this] { detachTask(QStringLiteral("toggle"), m_panel->toggleWindow()); });
        QVERIFY(service.initHotkeys(QString()));
        xdotool({"key", "ctrl+shift+p"});
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isVisible(), 5000);
        waitUntilSettled();
    }

private:
    // Milliseconds to wait before stating that nothing happened. Must stay above the 200 ms dwell
    // and below the 5000 ms cool-down of edgeDwellRespectsTheCooldown().
    static constexpr int kSettle = 700;
};

// The tray and the services that need a QApplication of their own live in the same binary.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The panel is hidden and asked to close again and again; Qt must not take that for the end of
    // the app.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestX11Panel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_x11panel.moc"
