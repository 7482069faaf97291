// The desktop services as the settings controller's effects, in the running
// app root (offscreen): a change on the settings screen reaches the window
// system through the controller alone. Start at login that cannot be
// written shows the controller's message; the hot key, the edge monitor and
// the theme's window border follow their settings; a window that cannot be
// watched for close requests is logged.
#include "appfixture.h"
#include "core/log.h"
#include "desktop/autostartentry.h"
#include "desktop/desktopservices.h"
#include "desktop/hotkeyfacility.h"
#include "desktop/windowwatcher.h"
#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/messagebars.h"
#include "shell/windowchannel.h"

#include <QDir>
#include <QFile>

namespace {

// The window system's key grabs, as the hot-key service sees them.
class RecordingHotkeys final : public HotkeyFacility {
public:
    QStringList registered;
    std::optional<QString> registerHotkey(const Hotkey &hotkey, std::function<void()>) override
    {
        registered << encodeHotkeyJson(hotkey);
        return std::nullopt;
    }
    void unregisterHotkey(const Hotkey &) override {}
    void unregisterAll() override {}
};

QStringList g_warnings;

} // namespace

class TestDesktopEffects final : public QObject, AppFixture {
    Q_OBJECT

    RecordingHotkeys m_hotkeys;
    std::unique_ptr<DesktopServices> m_desktop;
    QStringList m_channelCalls;

    QQuickItem *item(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }
    // Start at login writes under a plain file: no one can create the folder, whoever runs the test.
    QString blockedAutostartFolder()
    {
        QFile blocker(m_dir.filePath("blocker"));
        if (blocker.open(QIODevice::WriteOnly))
            blocker.write("x");
        return m_dir.filePath("blocker/autostart");
    }
    void attachDesktop(const QString &autostartFolder)
    {
        m_desktop.reset();
        m_desktop = std::make_unique<DesktopServices>(DesktopServices::Platform{
            m_view.get(), &m_hotkeys, nullptr, QCoreApplication::applicationFilePath(), autostartFolder});
        m_desktop->attach(*m_container);
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) {
            if (r.level.value >= logging::kWarning.value)
                g_warnings << logging::formatLogRecord(r);
        });
        testsupport::skipPlatformStartupTasks();
        WindowChannel::instance().setHandler([this](const QString &method, const QVariant &arguments) {
            m_channelCalls << method + ' ' + arguments.toMap().value("color").toString();
            // The Linux host's answers: the edge monitor starts, the border colour is not drawn.
            return ChannelReply{ChannelReply::Kind::success, method == QLatin1String("startEdgeMonitor")};
        });
        openStore(QColor());
        QVERIFY(showRoot({480, 900}));
        homeState()->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("settingsScreen"));
    }
    void cleanupTestCase()
    {
        m_desktop.reset();
        WindowChannel::instance().setHandler({});
        m_view.reset();
        m_container.reset();
    }
    void cleanup() { MessageBars::instance()->hideCurrent(); }

    void anUnwritableStartAtLoginSaysSo()
    {
        attachDesktop(blockedAutostartFolder());
        runTask(m_container->read(settingsControllerProvider)->setAutostart(false));
        QTRY_VERIFY(!item("autostartSwitch")->property("checked").toBool());
        MessageBars::instance()->hideCurrent();
        click("autostart");
        QTRY_VERIFY(MessageBars::instance()->shown());
        QCOMPARE(MessageBars::instance()->text(), QStringLiteral("Failed to update startup setting"));
        // The setting stays as flipped.
        QCOMPARE(m_prefs->getBool("autostart"), std::optional<bool>(true));
        QTRY_VERIFY(item("autostartSwitch")->property("checked").toBool());
        // Said once: the desktop services do not add a message of their own.
        QTest::qWait(300);
        QCOMPARE(MessageBars::instance()->text(), QStringLiteral("Failed to update startup setting"));
        // The controller hears of the failure itself: the desktop services are its effects.
        SettingsController &controller = *m_container->read(settingsControllerProvider);
        QVERIFY(!runTask(controller.setAutostart(true)));
        runTask(controller.setAutostart(false));
    }

    void startAtLoginWritesTheEntry()
    {
        const QString folder = m_dir.filePath("autostart");
        attachDesktop(folder);
        runTask(m_container->read(settingsControllerProvider)->setAutostart(false));
        QTRY_VERIFY(!item("autostartSwitch")->property("checked").toBool());
        click("autostart");
        const QString entry = QDir(folder).filePath(QLatin1String(kAutostartFileName));
        QTRY_VERIFY(QFile::exists(entry));
        QVERIFY(!MessageBars::instance()->shown());
        click("autostart");
        QTRY_VERIFY(!QFile::exists(entry));
    }

    void theHotkeyAndTheEdgeFollowTheirSettings()
    {
        attachDesktop(m_dir.filePath("autostart"));
        m_hotkeys.registered.clear();
        const QString altSpace = QStringLiteral(R"({"usageCode":458796,"modifiers":["alt"]})");
        auto *state = item("settingsScreen")->property("screenState").value<SettingsScreenState *>();
        state->desktop()->setShowHideHotkey(altSpace);
        QTRY_COMPARE(m_hotkeys.registered, QStringList{altSpace});
        QCOMPARE(m_prefs->getString("show_hide_hotkey"), std::optional<QString>(altSpace));

        m_channelCalls.clear();
        click("edgeTrigger");
        QTRY_VERIFY(m_channelCalls.filter("startEdgeMonitor").size() == 1);
        click("edgeTrigger");
        QTRY_VERIFY(m_channelCalls.filter("stopEdgeMonitor").size() >= 1);
    }

    // The border colour is the Windows runner's; the Linux host answers the call with false.
    void theThemeSetsTheWindowBorder()
    {
        attachDesktop(m_dir.filePath("autostart"));
        m_channelCalls.clear();
        click("themeDark");
        QTRY_COMPARE(m_channelCalls, QStringList{"setDmwBorderColor " + QString::number(DesktopServices::kDarkBorder)});
        click("themeLight");
        QTRY_COMPARE(m_channelCalls.last(), "setDmwBorderColor " + QString::number(DesktopServices::kLightBorder));
    }

    void aWindowThatCannotBeWatchedIsLogged()
    {
        g_warnings.clear();
        WindowWatcher watcher(nullptr, *m_prefs, WindowWatcher::Hooks{});
        QCOMPARE(g_warnings.filter("[WindowWatcher] Failed to set prevent close").size(), 1);
    }
};

QTEST_MAIN(TestDesktopEffects)
#include "tst_desktopeffects.moc"
