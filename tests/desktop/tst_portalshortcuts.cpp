// The hot key through the real xdg-desktop-portal on a session bus of the
// test's own (tests/settings/with-portal.sh), with the tests' GlobalShortcuts
// backend behind it (portalshortcutsbackend.cpp): the stored key reaches the
// desktop as the preferred trigger, the desktop's presses toggle, the trigger
// the desktop reports (at the binding and after the user changed it) is what
// the settings read, another key binds anew, and a refusal leaves the command
// to bind with the key on the X11 grab. Run without the backend, the portal
// offers no GlobalShortcuts and the probe says so.
#include "desktop/hotkeyservice.h"
#include "desktop/sessionsummoning.h"
#include "portalshortcuts.h"
#include "portaltestbackend.h"

#include <optional>

namespace {

constexpr int kPortalMs = 20000;
using portaltest::ask;

QString preferredOf(const Hotkey &hotkey) { return PortalShortcuts::preferredTrigger(hotkey); }

// The X11 grab as the portal's fallback sees it.
class RecordingGrab final : public HotkeyFacility {
public:
    QStringList registered;
    std::function<void()> onKeyDown;
    std::optional<QString> registerHotkey(const Hotkey &hotkey, std::function<void()> handler) override
    {
        registered << hotkeyDisplayText(hotkey);
        onKeyDown = std::move(handler);
        return std::nullopt;
    }
    void unregisterHotkey(const Hotkey &hotkey) override { registered.removeAll(hotkeyDisplayText(hotkey)); }
    void unregisterAll() override { registered.clear(); }
};

// The portal as the panel uses it: probed, telling the session's ways to
// summon the panel, with the hot-key service over it counting the toggles
// (each made in that order).
struct PortalSession {
    explicit PortalSession(HotkeyFacility *grab = nullptr, bool grabOverX11Windows = false)
        : portal(QDBusConnection::sessionBus(), grab)
    {
        probed = portal.probe();
        summoning.setWays(SessionSummoning::DesktopPortal, true, grabOverX11Windows);
        portal.reportTo(summoning);
        hotkeys.emplace(&portal);
        hotkeys->setKeyDownHandler([this] { ++toggles; });
    }
    PortalShortcuts portal;
    bool probed = false;
    SessionSummoning summoning;
    std::optional<HotkeyService> hotkeys;
    int toggles = 0;
};

} // namespace

class TestPortalShortcuts final : public QObject {
    Q_OBJECT

    QProcess m_backend;
    const bool m_withBackend = !qEnvironmentVariableIsEmpty("BW_PORTAL_BACKEND");

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test runs inside a session bus of its own");
        if (m_withBackend)
            QVERIFY(portaltest::startBackend(m_backend));
    }
    void cleanupTestCase() { portaltest::stopBackend(m_backend); }

    void theTriggerIsWrittenAsTheShortcutsFormatWantsIt_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Ctrl+Shift+P") << R"({"usageCode":458771,"modifiers":["control","shift"]})"
                                      << "CTRL+SHIFT+p";
        QTest::newRow("Alt+Space") << R"({"usageCode":458796,"modifiers":["alt"]})"
                                   << "ALT+space";
        QTest::newRow("Win+F12") << R"({"usageCode":458821,"modifiers":["meta"]})"
                                 << "LOGO+F12";
        QTest::newRow("modifiers in any order")
            << R"({"usageCode":458778,"modifiers":["shift","meta","alt","control"]})"
            << "CTRL+ALT+SHIFT+LOGO+w";
        QTest::newRow("Ctrl+1") << R"({"usageCode":458782,"modifiers":["control"]})"
                                << "CTRL+1";
        // Fn is no modifier of the shortcuts format: the desktop picks a key.
        QTest::newRow("Fn+F1") << R"({"usageCode":458810,"modifiers":["fn"]})"
                               << "";
    }
    void theTriggerIsWrittenAsTheShortcutsFormatWantsIt()
    {
        QFETCH(QString, stored);
        QFETCH(QString, trigger);
        QCOMPARE(preferredOf(parseHotkeyJson(stored, makeHotkey(0, {}))), trigger);
    }

    void theDesktopBindsTheStoredKeyAndItsPressesToggle()
    {
        if (!m_withBackend)
            QSKIP("needs the tests' backend behind the portal");
        PortalSession s;
        QVERIFY(s.probed);

        QVERIFY(s.hotkeys->initHotkeys(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(s.summoning.portalTrigger(), QStringLiteral("Test desktop: CTRL+SHIFT+p"), kPortalMs);
        QCOMPARE(ask("LastPreferredTrigger").toString(), QStringLiteral("CTRL+SHIFT+p"));
        QCOMPARE(ask("LastDescription").toString(), QStringLiteral("Show Brindlewick"));
        QVERIFY(s.summoning.hotkeyWorks());

        ask("Press", {QStringLiteral("toggle")});
        QTRY_COMPARE_WITH_TIMEOUT(s.toggles, 1, kPortalMs);
        ask("Press", {QStringLiteral("toggle")});
        QTRY_COMPARE_WITH_TIMEOUT(s.toggles, 2, kPortalMs);
        // Another shortcut of the session is none of the panel's.
        ask("Press", {QStringLiteral("other")});
        ask("Press", {QStringLiteral("toggle")});
        QTRY_COMPARE_WITH_TIMEOUT(s.toggles, 3, kPortalMs);
        QTest::qWait(200);
        QCOMPARE(s.toggles, 3);

        // The user picks another key in the desktop's dialog: the settings show the desktop's.
        ask("Change", {QStringLiteral("toggle"), QStringLiteral("Super+Z")});
        QTRY_COMPARE_WITH_TIMEOUT(s.summoning.portalTrigger(), QStringLiteral("Super+Z"), kPortalMs);
    }

    void anotherKeyIsBoundInASessionOfItsOwn()
    {
        if (!m_withBackend)
            QSKIP("needs the tests' backend behind the portal");
        PortalSession s;
        QVERIFY(s.probed);

        const int sessionsBefore = ask("Sessions").toInt();
        QVERIFY(s.hotkeys->initHotkeys(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(s.summoning.portalTrigger(), QStringLiteral("Test desktop: CTRL+SHIFT+p"), kPortalMs);
        const QString first = ask("LastSession").toString();

        QVERIFY(s.hotkeys->replaceHotkey(parseHotkeyJson(R"({"usageCode":458796,"modifiers":["alt"]})", {})));
        QTRY_COMPARE_WITH_TIMEOUT(s.summoning.portalTrigger(), QStringLiteral("Test desktop: ALT+space"), kPortalMs);
        QCOMPARE(ask("Sessions").toInt(), sessionsBefore + 2);
        QVERIFY(ask("LastSession").toString() != first);
        // The first key's session is closed, the new one's is not: the desktop forgets the first key.
        QTRY_VERIFY_WITH_TIMEOUT(ask("IsClosed", {first}).toBool(), kPortalMs);
        QVERIFY(!ask("IsClosed", {ask("LastSession")}).toBool());
        ask("Press", {QStringLiteral("toggle")});
        QTRY_COMPARE_WITH_TIMEOUT(s.toggles, 1, kPortalMs);
    }

    // The command is what the settings show; the grab keeps the key over X11 windows.
    void aRefusalLeavesTheCommandAndTheGrab()
    {
        if (!m_withBackend)
            QSKIP("needs the tests' backend behind the portal");
        RecordingGrab grab;
        PortalSession s(&grab, true);
        QVERIFY(s.probed);
        QSignalSpy failed(&s.portal, &PortalShortcuts::bindingFailed);

        ask("RefuseNext");
        QVERIFY(s.hotkeys->initHotkeys(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kPortalMs);
        QCOMPARE(s.summoning.hotkeyWay(), SessionSummoning::BindCommand);
        QVERIFY(!s.summoning.hotkeyWorks());
        QCOMPARE(s.summoning.portalTrigger(), QString());
        QCOMPARE(grab.registered, QStringList{QStringLiteral("Ctrl+Shift+P")});
        grab.onKeyDown();
        QCOMPARE(s.toggles, 1);

        // Another key asks the desktop again, and the grab lets the old one go.
        QVERIFY(s.hotkeys->replaceHotkey(parseHotkeyJson(R"({"usageCode":458796,"modifiers":["alt"]})", {})));
        QCOMPARE(grab.registered, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(s.summoning.portalTrigger(), QStringLiteral("Test desktop: ALT+space"), kPortalMs);
        QCOMPARE(s.summoning.hotkeyWay(), SessionSummoning::DesktopPortal);
    }

    // Run on a portal that has no GlobalShortcuts backend.
    void withoutABackendThePortalOffersNone()
    {
        if (m_withBackend)
            QSKIP("needs a portal without a GlobalShortcuts backend");
        PortalShortcuts portal(QDBusConnection::sessionBus());
        QString why;
        QVERIFY(!portal.probe(&why));
        QVERIFY2(!why.isEmpty(), "the log says why");
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
