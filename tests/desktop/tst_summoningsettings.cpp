// The settings' hot-key and screen-edge rows say what the session allows
// (offscreen, in the running app root): in an X11 session the key the app
// grabs; in a Wayland session with the desktop's GlobalShortcuts portal the
// trigger the desktop reports; in one without it no key of the app's own but
// the command to bind in the system's keyboard settings, with a button that
// copies it; and there the screen edge works only over X11 windows.
#include "appfixture.h"
#include "desktop/desktopservices.h"
#include "desktop/hotkeyfacility.h"
#include "desktop/sessionsummoning.h"
#include "i18n/translationregistry.h"
#include "settings/settingscontroller.h"
#include "shell/providers.h"
#include "shell/messagebars.h"
#include "shell/windowchannel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

// The tests set the session's way of summoning by hand with setWays(), instead of having it found
// out, and read the outcome where a user meets it: the rows' visibility and subtitles, the notice,
// the clipboard. initTestCase() builds one app root with the settings open, which the tests share,
// so what one sets stays until it is set again. Changes reach the rows through the running scene,
// which is why checks on them poll. NoHotkeys stands in for a key grab that succeeds without an X
// server.
class NoHotkeys final : public HotkeyFacility {
public:
    // nullopt is the answer for success, an error text the one for failure; the callback is
    // dropped, so no key press calls it.
    std::optional<QString> registerHotkey(const Hotkey &, std::function<void()>) override { return std::nullopt; }
    void unregisterHotkey(const Hotkey &) override {}
    void unregisterAll() override {}
};

} // namespace

// moc needs QObject as the first base. m_hotkeys is declared ahead of m_desktop, which gets a
// pointer to it and so has to go first at destruction.
class TestSummoningSettings final : public QObject, AppFixture {
    Q_OBJECT

    NoHotkeys m_hotkeys;
    std::unique_ptr<DesktopServices> m_desktop;

    // Null when no visible item has that name; the tests use this to check that a row is absent.
    QQuickItem *visibleItem(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    QString subtitleOf(const QString &name)
    {
        // A missing row gives a text naming it, so a failed comparison prints which one, and no
        // null item is read.
        QQuickItem *row = visibleItem(name);
        return row ? row->property("subtitle").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        // Window calls are answered with success and false, so the app root runs without a window
        // system behind it.
        WindowChannel::instance().setHandler([](const QString &, const QVariant &) {
            return ChannelReply{ChannelReply::Kind::success, false};
        });
        openStore(QColor());
        QVERIFY(showRoot({480, 900}));
        // The login entries go to a folder under m_dir, not to the user's own.
        m_desktop = std::make_unique<DesktopServices>(DesktopServices::Platform{
            m_view.get(), &m_hotkeys, nullptr, QCoreApplication::applicationFilePath(), m_dir.filePath("autostart")});
        m_desktop->attach(*m_container);
        homeState()->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(visibleItem("settingsScreen"));
    }
    void cleanupTestCase()
    {
        // DesktopServices holds the view's pointer and is attached to the container, so it goes
        // before both; the container goes last.
        m_desktop.reset();
        WindowChannel::instance().setHandler({});
        m_view.reset();
        m_container.reset();
    }
    // A bar left standing would satisfy the next test that waits for one.
    void cleanup() { MessageBars::instance()->hideCurrent(); }

    void aWaylandSessionIsToldByItsEnvironment_data()
    {
        // Either sign is enough: a session type of wayland, with a capital too, or a display name
        // that is not empty.
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11 session") << "x11"
                                     << "" << false;
        QTest::newRow("no session type") << ""
                                         << "" << false;
        QTest::newRow("tty") << "tty"
                             << "" << false;
        QTest::newRow("Wayland session") << "wayland"
                                         << "wayland-0" << true;
        QTest::newRow("session type alone") << "Wayland"
                                            << "" << true;
        QTest::newRow("compositor's display alone") << ""
                                                    << "wayland-1" << true;
    }
    void aWaylandSessionIsToldByItsEnvironment()
    {
        QFETCH(QString, sessionType);
        QFETCH(QString, waylandDisplay);
        QFETCH(bool, wayland);
        QCOMPARE(SessionSummoning::isWaylandSession(sessionType, waylandDisplay), wayland);
    }

    void theLogNamesTheWays_data()
    {
        // The way is passed as int, so the enum needs no metatype; the test casts it back.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("x11Only");
        // grab tells the last two rows apart: with the command to bind, the app's own grab may
        // still work over X11 windows.
        QTest::addColumn<bool>("grab");
        QTest::addColumn<QString>("summary");
        QTest::newRow("X11") << int(SessionSummoning::KeyGrab) << false << false
                             << "Summoning in this session: the hot key through an X11 key grab; the screen edge; "
                                "\"brindlewick --toggle\"; the tray where a tray host runs";
        QTest::newRow("portal") << int(SessionSummoning::DesktopPortal) << true << false
                                << "Summoning in this session: the hot key through the desktop portal's "
                                   "GlobalShortcuts; the screen edge only over X11 windows; \"brindlewick --toggle\"; "
                                   "the tray where a tray host runs";
        QTest::newRow("no portal, grab over X11 windows")
            << int(SessionSummoning::BindCommand) << true << true
            << "Summoning in this session: the hot key only over X11 windows (the desktop offers no GlobalShortcuts "
               "portal: bind \"brindlewick --toggle\" in the system's keyboard settings); the screen edge only over "
               "X11 windows; \"brindlewick --toggle\"; the tray where a tray host runs";
        QTest::newRow("no portal") << int(SessionSummoning::BindCommand) << true << false
                                   << "Summoning in this session: no hot key of the app's own (the desktop offers no "
                                      "GlobalShortcuts portal: bind \"brindlewick --toggle\" in the system's keyboard "
                                      "settings); the screen edge only over X11 windows; \"brindlewick --toggle\"; "
                                      "the tray where a tray host runs";
    }
    void theLogNamesTheWays()
    {
        QFETCH(int, way);
        QFETCH(bool, x11Only);
        QFETCH(bool, grab);
        QFETCH(QString, summary);
        // A fresh object, so the shared summoning state of the other tests is left alone.
        SessionSummoning summoning;
        summoning.setWays(SessionSummoning::HotkeyWay(way), x11Only, grab);
        QCOMPARE(summoning.summary(), summary);
    }

    void theRowsSayWhatTheSessionAllows_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("x11Only");
        QTest::addColumn<QString>("trigger");
        // keyRow chooses between two rows that exclude each other: hotkeyTile, or hotkeyCommand
        // with the command to bind. keyCaps is whether the item hotkeyCaps is shown.
        QTest::addColumn<bool>("keyRow");
        QTest::addColumn<bool>("keyCaps");
        QTest::addColumn<QString>("hotkeySubtitle");
        QTest::addColumn<QString>("edgeSubtitle");
        const QString x11Only = QStringLiteral("In this session it works only over X11 windows");
        // The key and the command sit in isolates: in a right-to-left text
        // they keep their own order ("brindlewick --toggle", not "toggle --").
        QTest::newRow("X11 session") << int(SessionSummoning::KeyGrab) << false << QString() << true << true
                                     << QString() << QString();
        // No trigger reported yet: the row still shows the key caps and no subtitle.
        QTest::newRow("portal binding") << int(SessionSummoning::DesktopPortal) << true << QString() << true << true
                                        << QString() << x11Only;
        // Once the desktop reports its trigger, that text replaces the key caps, as the desktop's
        // key may differ from the app's.
        QTest::newRow("portal bound") << int(SessionSummoning::DesktopPortal) << true << QStringLiteral("Super+Z")
                                      << true << false << QStringLiteral("Set by your desktop: \u2066Super+Z\u2069") << x11Only;
        QTest::newRow("no portal") << int(SessionSummoning::BindCommand) << true << QString() << false << false
                                   << QStringLiteral(
                                          "This desktop does not let apps take a key everywhere: here the key works "
                                          "only over X11 windows. To show Brindlewick from anywhere, bind this "
                                          "command to a key in your system's keyboard settings: \u2066brindlewick --toggle\u2069")
                                   << x11Only;
    }
    void theRowsSayWhatTheSessionAllows()
    {
        QFETCH(int, way);
        QFETCH(bool, x11Only);
        QFETCH(QString, trigger);
        QFETCH(bool, keyRow);
        QFETCH(bool, keyCaps);
        QFETCH(QString, hotkeySubtitle);
        QFETCH(QString, edgeSubtitle);
        SessionSummoning &summoning = m_desktop->summoning();
        summoning.setWays(SessionSummoning::HotkeyWay(way), x11Only);
        // Set in every row, also when empty: otherwise Super+Z from the row before would remain.
        summoning.setPortalTrigger(trigger);
        // The two polling checks wait for the rows to change places; after them the scene is up to
        // date and plain comparisons do.
        QTRY_COMPARE(visibleItem("hotkeyTile") != nullptr, keyRow);
        QTRY_COMPARE(visibleItem("hotkeyCommand") != nullptr, !keyRow);
        QCOMPARE(visibleItem("hotkeyCaps") != nullptr, keyCaps);
        QCOMPARE(subtitleOf(keyRow ? "hotkeyTile" : "hotkeyCommand"), hotkeySubtitle);
        QCOMPARE(subtitleOf("edgeTrigger"), edgeSubtitle);
    }

    // Where the desktop put the panel elsewhere than at its edge, the side
    // row says that the desktop places the window; the side stays chosen.
    void aPanelTheDesktopPlacesSaysSo()
    {
        SessionSummoning &summoning = m_desktop->summoning();
        QTRY_COMPARE(subtitleOf("panelSide"), QStringLiteral("Right"));
        summoning.setPlacedByDesktop(true);
        QTRY_COMPARE(subtitleOf("panelSide"), QStringLiteral("In this session the desktop places the window itself"));
        QVERIFY(visibleItem("edgeRight"));
        QVERIFY(visibleItem("edgeRight")->property("selected").toBool());
        // Undone for the tests that follow on the same services.
        summoning.setPlacedByDesktop(false);
        QTRY_COMPARE(subtitleOf("panelSide"), QStringLiteral("Right"));
    }

    // Without a tray, the notice names the ways that work in this session:
    // the command to bind where no key works everywhere.
    // The notice names only the ways that show the panel: the screen edge
    // only while its trigger is on (it is off until the user turns it on).
    void theNoTrayNoticeNamesWhatWorks_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("edgeTrigger");
        QTest::addColumn<QString>("notice");
        QTest::newRow("key grab") << int(SessionSummoning::KeyGrab) << false
                                  << QStringLiteral("No system tray is available: show Brindlewick with the hot key");
        QTest::newRow("key grab, edge trigger on")
            << int(SessionSummoning::KeyGrab) << true
            << QStringLiteral("No system tray is available: show Brindlewick with the hot key or at the screen edge");
        // The trigger is on, yet the edge is left out: in this session it works only over X11
        // windows, so it is no way from anywhere.
        QTest::newRow("no portal") << int(SessionSummoning::BindCommand) << true
                                   << QStringLiteral("No system tray is available: to show Brindlewick from anywhere, "
                                                     "bind \u2066brindlewick --toggle\u2069 to a key in your "
                                                     "system's keyboard settings");
    }
    void theNoTrayNoticeNamesWhatWorks()
    {
        QFETCH(int, way);
        QFETCH(bool, edgeTrigger);
        QFETCH(QString, notice);
        SettingsController &settings = *m_container->read(settingsControllerProvider);
        // Run to its end first, so the notice is made with the new setting.
        QVERIFY(runTask(settings.setEdgeTrigger(edgeTrigger)));
        m_desktop->summoning().setWays(SessionSummoning::HotkeyWay(way), way != SessionSummoning::KeyGrab);
        QSignalSpy reported(m_desktop.get(), &DesktopServices::problemReported);
        // Emitted by hand in place of a missing tray host; the tray sends its plain text, and
        // DesktopServices reports one made for the session.
        emit m_desktop->tray().trayUnavailable(currentTranslations().tray().trayUnavailable());
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().first().toString(), notice);
        m_desktop->summoning().setWays(SessionSummoning::KeyGrab, false);
        QVERIFY(runTask(settings.setEdgeTrigger(false)));
    }

    void theCommandIsCopied()
    {
        m_desktop->summoning().setWays(SessionSummoning::BindCommand, true);
        // Other text first, so a command left on the clipboard cannot pass for a copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        QQuickItem *copy = nullptr;
        // The assignment is inside the polled condition: the row appears only after setWays() has
        // reached the scene.
        QTRY_VERIFY((copy = visibleItem("copyToggleCommand")));
        QVERIFY(QMetaObject::invokeMethod(copy, "clicked"));
        // Without the isolates that the subtitle puts round it: pasted into a settings field, they
        // would become part of the command.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("brindlewick --toggle"));
        QTRY_VERIFY(MessageBars::instance()->shown());
        QCOMPARE(MessageBars::instance()->text(), QStringLiteral("Copied to clipboard"));
    }

    // A key the desktop would not bind is no way back: Escape keeps the panel.
    void escapeHidesOnlyWhileAWayBackWorks()
    {
        SessionSummoning &summoning = m_desktop->summoning();
        summoning.setWays(SessionSummoning::DesktopPortal, true);
        // The empty text gives the default key, and NoHotkeys accepts it, so the key counts as a
        // way back.
        QVERIFY(m_desktop->hotkeys().initHotkeys(QString()));
        // Offscreen: no tray, no edge monitor.
        QVERIFY(!m_desktop->tray().isShown());
        QVERIFY(!m_desktop->panel().edgeMonitorActive());
        QVERIFY(m_desktop->canHideByEscape());
        QSignalSpy changed(m_desktop.get(), &DesktopServices::canHideByEscapeChanged);
        // The last way back goes. The signal is checked too, as a binding to canHideByEscape would
        // otherwise keep the old value.
        summoning.portalRefused();
        QVERIFY(!changed.isEmpty());
        QVERIFY(!m_desktop->canHideByEscape());
    }
};

QTEST_MAIN(TestSummoningSettings)
#include "tst_summoningsettings.moc"
