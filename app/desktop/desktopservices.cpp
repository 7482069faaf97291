/*
 * Ties the panel, hot key, tray, window watcher and settings together for one run. The constructor
 * wires the parts while no settings exist yet, so reads fall back to defaults; attach then
 * supplies the container, settings and controller, and runStartupTasks applies the stored values.
 * Later changes arrive through DesktopEffects, apart from the pin, which onSettings handles. Show,
 * hide and toggle go out as detached tasks whose failures are logged. Work that waits guards
 * itself with shared events and QPointers, since the services may be destroyed meanwhile.
 */
#include "desktop/desktopservices.h"

#include "core/asyncevent.h"
#include "core/busycounter.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "desktop/autostartentry.h"
#include "desktop/desktoptermination.h"
#include "desktop/outsidepresswatch.h"
#include "desktop/windowwatcher.h"
#include "i18n/translationregistry.h"
#include "settings/settingscontroller.h"
#include "settings/settingseffects.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "shell/apptheme.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/outsideurl.h"
#include "shell/providers.h"
#include "shell/windowchannel.h"

#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// Set by the constructor and cleared by the destructor of the same object; read through
// instance().
DesktopServices *g_instance = nullptr;

const logging::Logger &watcherLog() { return logging::logger(QStringLiteral("WindowWatcher")); }
const logging::Logger &initLog() { return logging::logger(QStringLiteral("Init")); }
const logging::Logger &autostartLog() { return logging::logger(QStringLiteral("AutoStartHelper")); }

// What a settings change does on the desktop: the settings controller calls
// these after it has stored and published the change, so each setting has
// one path from the screen to the window system.
class DesktopEffects final : public SettingsEffects {
public:
    explicit DesktopEffects(DesktopServices &desktop) : m_desktop(&desktop) {}

    // False both when the services are gone and when the entry could not be applied.
    QCoro::Task<bool> applyAutoStart(bool enabled) override
    {
        co_return m_desktop && m_desktop->applyAutoStart(enabled);
    }
    QCoro::Task<void> initHotkeys(QString hotkeyJson) override
    {
        if (m_desktop)
            m_desktop->hotkeys().initHotkeys(hotkeyJson);
        co_return;
    }
    QCoro::Task<void> setEdgeTriggerMonitor(bool enabled, bool onRight) override
    {
        if (m_desktop)
            m_desktop->applyEdgeTrigger(enabled, onRight);
        co_return;
    }
    // The side passed in is ignored: redock lets the panel read the stored one.
    QCoro::Task<void> dockWindowToEdge(bool) override
    {
        if (m_desktop)
            m_desktop->redock();
        co_return;
    }
    QCoro::Task<void> applyThemeChrome() override
    {
        if (m_desktop)
            m_desktop->applyThemeChrome();
        co_return;
    }
    QCoro::Task<void> initTray() override
    {
        if (m_desktop)
            m_desktop->tray().initTray();
        co_return;
    }

private:
    // The controller shares ownership of the effects, so they can outlast the services; each call
    // then does nothing.
    QPointer<DesktopServices> m_desktop;
};

} // namespace

// The tray hooks capture this before the constructor body has made m_panel. They may run only
// after construction, as the animating hook dereferences the panel.
DesktopServices::DesktopServices(Platform platform, QObject *parent)
    : QObject(parent),
      m_platform(std::move(platform)),
      m_window(m_platform.window),
      m_hotkeys(m_platform.hotkeys),
      m_tray(TrayService::Hooks{[this] { toggleWindow(); }, [this] { showOrFocusWindow(); }, [this] { quitApp(); },
                                [this] { return m_panel->animating(); },
                                [] {
                                    // A failed reply counts as a light taskbar.
                                    const ChannelReply r =
                                        WindowChannel::instance().invokeMethod(QStringLiteral("isDarkTaskbar"));
                                    return r.isSuccess() && r.value.toBool();
                                }})
{
    g_instance = this;
    PanelController::Settings settings;
    // These are read at each use, not copied, so the panel follows later changes. Before attach
    // and after detach there are no settings: the slide is then on and the side is the right.
    settings.slideAnimation = [this] { return !m_settings || m_settings->current().slideAnimation; };
    settings.onRight = [this] { return onRightSetting(); };
    settings.storedOnRight = [this] { return storedOnRight(); };
    m_panel = std::make_unique<PanelController>(m_window, WindowChannel::instance(), std::move(settings));
    m_hotkeys.setKeyDownHandler([this] { toggleWindow(); });
    // Escape may hide the panel only while something can bring it back, so a change in the hot
    // key, the session's ways to summon or the tray has to make QML ask again. The edge trigger's
    // part is signalled where its monitor is set.
    connect(&m_hotkeys, &HotkeyService::currentHotkeyChanged, this, &DesktopServices::canHideByEscapeChanged);
    connect(SessionSummoning::current(), &SessionSummoning::changed, this, &DesktopServices::canHideByEscapeChanged);
    connect(&m_hotkeys, &HotkeyService::problemReported, this, &DesktopServices::problemReported);
    connect(&m_tray, &TrayService::shownChanged, this, &DesktopServices::canHideByEscapeChanged);
    // The tray is built before the app root exists: its absence is told once the screen can show it.
    connect(&m_tray, &TrayService::trayUnavailable, this, [this] {
        // The container stands for "the screen can show it": before attach the notice is only
        // marked as pending, and runStartupTasks reports it.
        if (m_container)
            emit problemReported(trayMissingNotice());
        else
            m_trayNoticePending = true;
    });
    // The menu's colours follow the app's theme and accent, its direction the interface language (its
    // labels follow the language through the settings controller's tray effect).
    const auto applyTrayLook = [this] {
        m_tray.setLook(AppTheme::instance()->scheme(),
                       isRightToLeftLanguage(TranslationRegistry::instance().currentLocaleTag().section(u'-', 0, 0)));
    };
    // Applied once by hand, because the signals connected below tell only of later changes.
    applyTrayLook();
    connect(AppTheme::instance(), &AppTheme::changed, this, applyTrayLook);
    connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, this, applyTrayLook);
    connect(this, &DesktopServices::problemReported, this, [](const QString &message) {
        MessageBars::instance()->showAppMessage(message);
    });
    // The hook is global and may be called after these services are gone, hence the QPointer
    // instead of a plain this; with no services left the wait ends at once.
    setHandOverWait([self = QPointer<DesktopServices>(this)](std::chrono::milliseconds limit) -> QCoro::Task<void> {
        if (self) {
            auto waiting = self->waitForHandOver(limit);
            co_await std::move(waiting);
        }
    });
}

DesktopServices::~DesktopServices()
{
    // Detaching comes first, while the panel and the watcher still exist to be switched off.
    detach();
    // If newer services have taken over the global pointer, their registration and hand-over hook
    // stay in place.
    if (g_instance == this) {
        g_instance = nullptr;
        setHandOverWait({});
    }
}

DesktopServices *DesktopServices::instance() { return g_instance; }

// Picks the notice by what is left without a tray: a command the user binds, the hot key with the
// screen edge, or the hot key alone. The characters around the command isolate it as left-to-right
// text, so that it keeps its order inside a right-to-left sentence.
QString DesktopServices::trayMissingNotice() const
{
    const auto &texts = currentTranslations().tray();
    // Where no key works everywhere, the command the user binds is the way left to name.
    if (SessionSummoning::current()->hotkeyWay() == SessionSummoning::BindCommand)
        return texts.trayUnavailableBindCommand(QChar(0x2066) + SessionSummoning::toggleCommand() + QChar(0x2069));
    // The screen edge shows the panel only while its trigger is on (off unless the user turned it on).
    if (m_settings && m_settings->current().edgeTrigger)
        return texts.trayUnavailable();
    return texts.trayUnavailableHotkeyOnly();
}

// The side in the current settings state, whereas storedOnRight reads the preference itself. Both
// answer right while nothing is attached.
bool DesktopServices::onRightSetting() const { return !m_settings || m_settings->current().windowOnRight; }

bool DesktopServices::storedOnRight() const
{
    if (!m_settings)
        return true;
    // The locale goes along with the preferences because readWindowOnRight takes both to find the
    // side.
    return readWindowOnRight(m_settings->preferences(), currentAppLocale());
}

// Has to run before runStartupTasks, which otherwise stops after the window border. Only a plain
// pointer to the container is kept, so detach must come before the container goes.
void DesktopServices::attach(ServiceContainer &container)
{
    m_container = &container;
    m_settings = container.read(settingsProvider).get();
    m_controller = container.read(settingsControllerProvider).get();
    m_controller->setEffects(std::make_shared<DesktopEffects>(*this));
    connect(m_settings, &SettingsSource::settingsChanged, this, &DesktopServices::onSettings);
    WindowWatcher::Hooks hooks;
    hooks.animating = [this] { return m_panel->animating(); };
    hooks.keepOnTop = [this] { return m_settings && m_settings->current().keepOnTop; };
    hooks.busyCount = [] { return BusyCounter::instance().count(); };
    hooks.hideWindow = [this] { hideWindow(); };
    // Without a press watch both hooks stay empty, so the watcher has to cope with their absence.
    if (OutsidePressWatch *presses = m_platform.outsidePresses) {
        hooks.watchNextPressOutside = [presses](const QRect &area, std::function<void()> onPress) {
            presses->watchNextPressOutside(area, std::move(onPress));
        };
        hooks.stopPressWatch = [presses] { presses->stopWatching(); };
    }
    hooks.trayMenuOpen = [this] { return m_tray.menuOpen(); };
    m_watcher = std::make_unique<WindowWatcher>(m_platform.window, m_settings->preferences(), std::move(hooks));
    // The watcher is the receiver of these two connections, so they end with it when detach resets
    // it.
    connect(&BusyCounter::instance(), &BusyCounter::countChanged, m_watcher.get(), &WindowWatcher::busyCountChanged);
    connect(&m_tray, &TrayService::menuDismissed, m_watcher.get(), &WindowWatcher::trayMenuDismissed);
    // onSettings acts only on a difference, so the pin stored from an earlier run is applied here.
    applyKeepOnTop(m_settings->current().keepOnTop);
    // The side now comes from the stored preference.
    emit dockSideChanged();
}

// Works in the order of dependence: the edge watch is stopped while the setting for its side can
// still be read, and the pointers are cleared last. Each step checks its pointer, so a second
// call, such as the destructor's after the host's own, changes nothing. The panel, hot key and
// tray remain and go on with the default settings.
void DesktopServices::detach()
{
    // The edge watch belongs to the root view that set it up.
    if (m_container)
        m_panel->setEdgeTriggerMonitor(false, onRightSetting());
    m_watcher.reset();
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    if (m_controller)
        m_controller->setEffects(nullptr);
    m_controller = nullptr;
    m_settings = nullptr;
    m_container = nullptr;
}

// Starts a task nobody awaits. The task and its name are parameters of a lambda without captures,
// so they live in the coroutine's own frame; captures would die with the temporary lambda while
// the task was still suspended.
void DesktopServices::run(const QString &what, QCoro::Task<void> task)
{
    detachTask(what, [](QCoro::Task<void> t, QString name) -> QCoro::Task<void> {
        try {
            // Caught here because no caller is left to receive it; the name becomes the log
            // message.
            co_await std::move(t);
        } catch (const std::exception &e) {
            watcherLog().warning(name, QString::fromUtf8(e.what()));
        }
    }(std::move(task), what));
}

void DesktopServices::showOrFocusWindow() { run(QStringLiteral("Failed to show window"), m_panel->showOrFocusWindow()); }
void DesktopServices::hideWindow() { run(QStringLiteral("Failed to close window"), m_panel->hideWindow()); }
void DesktopServices::toggleWindow() { run(QStringLiteral("Failed to toggle window"), m_panel->toggleWindow()); }

void DesktopServices::quitApp()
{
    // The :: selects the free function; without it the call would mean this member.
    detachTask(QStringLiteral("Quit"), ::quitApp([this] { m_tray.removeTray(); }));
}

void DesktopServices::resizeFromInnerEdge(double globalX)
{
    // During a slide the bounds are in motion, and a hidden panel has no edge to drag, so both are
    // ignored.
    if (m_panel->animating() || !m_window.isVisible())
        return;
    try {
        const panel::Rect bounds = m_window.bounds();
        const bool onRight = storedOnRight();
        // The outer edge stays put and the pointer gives the other one. Docked right with
        // bounds.right at 1920, a drag to 1500 asks for 1920 - 1500 = 420; docked left with
        // bounds.left at 0, a drag to 400 asks for 400. clampWidth then limits the result.
        const double width = onRight ? bounds.right - globalX : globalX - bounds.left;
        m_panel->dockWindowToEdge(panel::clampWidth(width), onRight);
    } catch (const std::exception &e) {
        watcherLog().warning(QStringLiteral("Failed to resize window"), QString::fromUtf8(e.what()));
    }
}

bool DesktopServices::canHideByEscape() const
{
    // A key the desktop would not bind brings nothing back.
    const bool hotkey = m_hotkeys.currentHotkey().has_value() && SessionSummoning::current()->hotkeyWorks();
    return panel::escapeMayHide(m_tray.isShown(), hotkey, m_panel->edgeMonitorActive());
}

void DesktopServices::applyKeepOnTop(bool keepOnTop)
{
    if (QWindow *w = m_platform.window) {
        // The flag is set only when it differs, so applying the same pin again leaves the window
        // alone.
        if (w->flags().testFlag(Qt::WindowStaysOnTopHint) != keepOnTop)
            w->setFlag(Qt::WindowStaysOnTopHint, keepOnTop);
    }
}

bool DesktopServices::applyAutoStart(bool enabled)
{
    // A host that gives no program path or folder has no start at login, and the answer is false
    // even for switching it off.
    if (m_platform.programPath.isEmpty() || m_platform.autostartFolder.isEmpty())
        return false;
    try {
        applyAutostartEntry(m_platform.autostartFolder, m_platform.programPath, enabled);
        return true;
    } catch (const std::exception &e) {
        autostartLog().warning(QStringLiteral("Could not init auto start"), QString::fromUtf8(e.what()));
        return false;
    }
}

void DesktopServices::onSettings(const SettingsState &previous, const SettingsState &next)
{
    // The pin is the shell's; every other desktop field comes through the controller's effects.
    if (previous.keepOnTop != next.keepOnTop)
        applyKeepOnTop(next.keepOnTop);
}

void DesktopServices::applyEdgeTrigger(bool enabled, bool onRight)
{
    m_panel->setEdgeTriggerMonitor(enabled, onRight);
    // The edge monitor is one of the ways back that canHideByEscape counts.
    emit canHideByEscapeChanged();
}

void DesktopServices::redock()
{
    // Sent before docking, so QML learns the new side even when the docking below throws.
    emit dockSideChanged();
    try {
        m_panel->dockWindowToEdge();
    } catch (const std::exception &e) {
        watcherLog().warning(QStringLiteral("Failed to dock window"), QString::fromUtf8(e.what()));
    }
}

void DesktopServices::applyThemeChrome()
{
    // The window border follows the theme where the window system draws one (the Windows
    // runner); the Linux host has no border or system bars to colour and answers false.
    const bool dark = AppTheme::instance()->dark();
    WindowChannel::instance().invokeMethod(QStringLiteral("setDmwBorderColor"),
                                           QVariantMap{{QStringLiteral("color"), dark ? kDarkBorder : kLightBorder}});
}

// Ends at the first of three events: the window is no longer active, it is destroyed, or the limit
// passes. The window is copied into a QPointer before the wait and no member is used after it, so
// the services may be destroyed in between.
QCoro::Task<void> DesktopServices::waitForHandOver(std::chrono::milliseconds limit)
{
    const QPointer<QWindow> window = m_platform.window;
    // A panel that is not in front has nothing to hand over.
    if (!window || !window->isVisible() || !window->isActive())
        co_return;
    auto done = std::make_shared<AsyncEvent>();
    // Lives in the coroutine frame as receiver of the connections and the timer, so all of them
    // end when the wait does.
    QObject context;
    connect(window, &QWindow::activeChanged, &context, [window, done] {
        // activeChanged is sent for gaining the focus as well, so the state is checked before the
        // wait is ended.
        if (!window || !window->isActive())
            done->set();
    });
    connect(window, &QObject::destroyed, &context, [done] { done->set(); });
    QTimer::singleShot(limit, &context, [done] { done->set(); });
    co_await done->wait();
}

// Both lists must be ready. A prompt list still reading pages counts once it has an entry: loaded
// false with 50 prompts in is enough, loaded false with none is not. A list that never loads costs
// no more than the limit.
QCoro::Task<void> waitForFirstScreen(ServiceContainer &container, std::chrono::milliseconds limit)
{
    PromptsProvider *prompts = container.read(promptsProvider).get();
    CategoriesProvider *categories = container.read(categoriesProvider).get();
    // A large list is on its first screen while its pages come: those follow once the panel has drawn it
    // (they wait for its first frames), so waiting for the whole list would hold the panel until they gave up.
    auto ready = [prompts, categories] {
        const bool promptsShown =
            prompts->state().loaded || (prompts->readingPages() && !prompts->state().prompts.isEmpty());
        return promptsShown && categories->state().loaded;
    };
    // Checked before connecting, since lists that are ready already may send no further change and
    // the wait would run to its limit.
    if (ready())
        co_return;
    auto done = std::make_shared<AsyncEvent>();
    QObject context;
    // Either list may be the last to arrive, so both signals test the same condition.
    QObject::connect(prompts, &PromptsProvider::stateChanged, &context, [=] {
        if (ready())
            done->set();
    });
    QObject::connect(categories, &CategoriesProvider::stateChanged, &context, [=] {
        if (ready())
            done->set();
    });
    QTimer::singleShot(limit, &context, [done] { done->set(); });
    co_await done->wait();
}

QCoro::Task<void> DesktopServices::waitForFirstScreen()
{
    // Unattached there are no lists to wait for.
    if (!m_container)
        co_return;
    auto waiting = ::waitForFirstScreen(*m_container, std::chrono::milliseconds(kLibraryWaitMs));
    co_await std::move(waiting);
}

QCoro::Task<void> DesktopServices::startupTasksDone()
{
    // Held here so that the services may go while this waits.
    const std::shared_ptr<AsyncEvent> done = m_startupDone;
    co_await done->wait();
}

QCoro::Task<void> DesktopServices::showAtStart()
{
    // Taken before the first suspension, because this cannot be trusted to exist once a wait
    // returns.
    QPointer<DesktopServices> self(this);
    auto waiting = waitForFirstScreen();
    co_await std::move(waiting);
    if (!self)
        co_return;
    // What the panel shows as it comes: a large list may still be on its first screen.
    if (m_container) {
        const PromptListState &prompts = m_container->read(promptsProvider)->state();
        watcherLog().info(QStringLiteral("Showing the panel at start: ")
                          + formatLogDetails(OrderedMap{{QStringLiteral("promptsLoaded"), prompts.loaded},
                                                        {QStringLiteral("promptsShown"), int(prompts.prompts.size())}}));
    }
    try {
        auto showing = m_panel->showOrFocusWindow();
        co_await std::move(showing);
    } catch (const std::exception &e) {
        watcherLog().warning(QStringLiteral("Failed to show window"), QString::fromUtf8(e.what()));
        co_return;
    }
    // The slide is a second wait, so the services are checked again before the place is read.
    if (self)
        self->noteUndockedPlacement();
}

// Compares where the panel stands with where docking would put it at its present width. A match
// leaves the note open for a later call; a mismatch is logged and passed to the summoning once.
void DesktopServices::noteUndockedPlacement()
{
    QWindow *window = m_platform.window;
    if (m_placementNoted || !window || !window->isVisible())
        return;
    try {
        // The window's own geometry says only where the panel asked to be.
        const std::optional<QPoint> asked = m_placedPosition ? m_placedPosition() : std::nullopt;
        const QPoint placed = asked.value_or(window->position());
        const panel::Rect docked = m_panel->computeDockedRect(onRightSetting(), m_window.bounds().width());
        // A difference below one pixel is rounding: placed at 1500 with 1499.6 computed is docked,
        // placed at 1501 is not. Both coordinates must agree.
        if (std::abs(placed.x() - docked.left) < 1 && std::abs(placed.y() - docked.top) < 1)
            return;
        m_placementNoted = true;
        summoning().setPlacedByDesktop(true);
        initLog().warning(QStringLiteral("The desktop placed the panel at %1,%2 itself: it does not let the panel dock "
                                         "at the screen edge (at %3,%4) in this session")
                              .arg(placed.x())
                              .arg(placed.y())
                              .arg(qRound(docked.left))
                              .arg(qRound(docked.top)));
    } catch (const std::exception &e) {
        watcherLog().warning(QStringLiteral("Failed to read the panel's place"), QString::fromUtf8(e.what()));
    }
}

// Runs after attach. The hot key and the edge monitor are set before the panel shows, so the ways
// to bring it back are in place by the first Escape.
QCoro::Task<void> DesktopServices::runStartupTasks(bool showWindowAtStart)
{
    // Whoever waits for the start-up goes on however it ends.
    struct DoneOnExit {
        // Holds its own share of the event, and its destructor runs on the early return and on an
        // exception too, so startupTasksDone is always released.
        std::shared_ptr<AsyncEvent> done;
        ~DoneOnExit() { done->set(); }
    } doneOnExit{m_startupDone};
    applyThemeChrome();
    if (!m_settings)
        co_return;
    const SettingsState settings = m_settings->current();
    initLog().info(SessionSummoning::current()->summary());
    // Without a facility (a Wayland session without the portal) there is no key to fail.
    if (m_hotkeys.hasFacility() && !m_hotkeys.initHotkeys(settings.showHideHotkey))
        initLog().warning(QStringLiteral("Initializing hotkeys failed: ") +
                          hotkeyDisplayText(parseHotkeyJson(settings.showHideHotkey, defaultShowHideHotkey())));
    // Set directly on the panel, with the signal sent after it, as applyEdgeTrigger does for later
    // changes.
    m_panel->setEdgeTriggerMonitor(settings.edgeTrigger, settings.windowOnRight);
    emit canHideByEscapeChanged();
    // The exchange clears the mark while reading it, so the notice is reported once.
    if (std::exchange(m_trayNoticePending, false))
        emit problemReported(trayMissingNotice());
    const bool autostart = settings.autostart;
    // With this as the timer's context, the call is dropped if the services are destroyed before
    // the delay ends.
    QTimer::singleShot(kAutostartDelayMs, this, [this, autostart] { applyAutoStart(autostart); });
    if (showWindowAtStart) {
        // A desktop that never shows the window does not hold the start-up for good.
        auto showing = awaitWithin(QStringLiteral("Showing the panel at start"), showAtStart(), kFirstShowLimit);
        if (!co_await std::move(showing))
            initLog().warning(QStringLiteral("Showing the panel at start did not finish within %1 ms; start-up goes "
                                             "on without it")
                                  .arg(kFirstShowLimit.count()));
    }
}
