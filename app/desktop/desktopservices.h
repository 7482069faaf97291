#pragma once
// The desktop services of one app run: the docked panel, the show/hide hot
// key, the tray, start at login, the window's events and quitting. The host
// makes one over its window and its hot-key facility before start-up,
// attaches it to the service container when start-up is done, and then runs
// the start-up tasks: hot key, edge monitor, the first show (unless started
// with "/startup"), and start at login a second later. Attached, the
// services are the settings controller's effects: a change of a desktop
// setting reaches the window system through the controller alone.

#include "core/asyncevent.h"
#include "desktop/hotkeyservice.h"
#include "desktop/panelcontroller.h"
#include "desktop/qwindowpanel.h"
#include "desktop/sessionsummoning.h"
#include "desktop/trayservice.h"

#include <QObject>
#include <QPointer>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <QPoint>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HotkeyFacility;
class OutsidePressWatch;
class ServiceContainer;
class SettingsController;
class SettingsNotifier;
class WindowWatcher;
struct SettingsState;

// Until the lists are loaded, or a large prompt list is on its first screen, at most limit: the panel
// shows at start once its first frame can show the library.
QCoro::Task<void> waitForFirstScreen(ServiceContainer &container, std::chrono::milliseconds limit);

class DesktopServices : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutostartDelayMs = 1000;
    static constexpr int kLibraryWaitMs = 2000;
    // How long start-up waits for the first show (the lists, the slide) before it goes on without it.
    static constexpr std::chrono::milliseconds kFirstShowLimit{4000};
    // The border colours of the dark and the light theme (0xRRGGBB).
    static constexpr int kDarkBorder = 6381921;
    static constexpr int kLightBorder = 11776947;

    struct Platform {
        QWindow *window = nullptr;
        // None: no global hot keys on this desktop.
        HotkeyFacility *hotkeys = nullptr;
        // None: a panel kept while an outside window opened stays until its next focus loss.
        OutsidePressWatch *outsidePresses = nullptr;
        // The program that start at login runs, and where its entry goes.
        QString programPath;
        QString autostartFolder;
    };

    explicit DesktopServices(Platform platform, QObject *parent = nullptr);
    ~DesktopServices() override;

    // The services of this run; none when the host made none (tests, mobile).
    static DesktopServices *instance();

    PanelController &panel() { return *m_panel; }
    HotkeyService &hotkeys() { return m_hotkeys; }
    TrayService &tray() { return m_tray; }
    // The ways to summon the panel in this session; the host sets them before start-up.
    SessionSummoning &summoning() { return *SessionSummoning::current(); }
    WindowWatcher *watcher() const { return m_watcher.get(); }

    // Where the window system has the window's top left corner, which a compositor that places windows itself
    // decides; without it, or when it answers none, where the window's own geometry says.
    void setPlacedPosition(std::function<std::optional<QPoint>()> placedPosition)
    {
        m_placedPosition = std::move(placedPosition);
    }

    // Reads settings and preferences from the container from now on.
    void attach(ServiceContainer &container);
    void detach();
    QCoro::Task<void> runStartupTasks(bool showWindowAtStart);
    // Returns once the start-up tasks have ended (at once when they have), for the first start's pages.
    QCoro::Task<void> startupTasksDone();
    // Makes start at login follow the setting; false when the entry could not be written.
    bool applyAutoStart(bool enabled);
    void applyKeepOnTop(bool keepOnTop);

    // Escape hides only while a way back exists: the tray, the hot key or the screen edge.
    bool canHideByEscape() const;
    void showOrFocusWindow();
    void hideWindow();
    void toggleWindow();
    void quitApp();
    // The side the panel docks at, as docking reads it.
    bool dockedOnRight() const { return storedOnRight(); }
    // The inner edge dragged to a screen position: the panel keeps its edge and takes the width between,
    // within the width limits. A frameless window has no frame of the window manager to drag.
    void resizeFromInnerEdge(double globalX);
    void applyEdgeTrigger(bool enabled, bool onRight);
    // Docks at the side now stored.
    void redock();
    // The window border in the theme's brightness.
    void applyThemeChrome();

signals:
    void canHideByEscapeChanged();
    void dockSideChanged();
    // A problem the user should read on the current screen.
    void problemReported(const QString &message);

private:
    void onSettings(const SettingsState &previous, const SettingsState &next);
    void run(const QString &what, QCoro::Task<void> task);
    // What still shows the panel without a tray, in the interface language.
    QString trayMissingNotice() const;
    bool onRightSetting() const;
    bool storedOnRight() const;
    // The lists loaded, or a large prompt list on its first screen; kLibraryWaitMs at most.
    QCoro::Task<void> waitForFirstScreen();
    QCoro::Task<void> showAtStart();
    // Tells once where the desktop placed the panel itself instead of at its screen edge.
    void noteUndockedPlacement();
    // Until the panel has lost the focus to an outside window, at most limit.
    QCoro::Task<void> waitForHandOver(std::chrono::milliseconds limit);

    Platform m_platform;
    QWindowPanel m_window;
    std::unique_ptr<PanelController> m_panel;
    HotkeyService m_hotkeys;
    TrayService m_tray;
    std::unique_ptr<WindowWatcher> m_watcher;
    QPointer<SettingsNotifier> m_settings;
    QPointer<SettingsController> m_controller;
    ServiceContainer *m_container = nullptr;
    // The tray's absence, told once the screen can show it.
    bool m_trayNoticePending = false;
    std::shared_ptr<AsyncEvent> m_startupDone = std::make_shared<AsyncEvent>();
    std::function<std::optional<QPoint>()> m_placedPosition;
    bool m_placementNoted = false;
};
