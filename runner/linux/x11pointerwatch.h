#pragma once
// The screen-edge trigger on X11. X has no global pointer-motion event for a
// client that grabs nothing, so the watch asks the server where the pointer
// is (xcb_query_pointer) a few dozen times a second while the monitor runs,
// and feeds each position to the platform-free edge monitor. The dwell timer
// is a Qt timer; a trigger is queued to the event loop, never delivered
// from inside the step.

#include "common/edgemonitor.h"

#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

class X11PointerWatch : public QObject, public runner::EdgeMonitorHost {
    Q_OBJECT
public:
    static constexpr int kPollMs = 25;

    // connection: Qt's own connection to the X server; the root window of its first screen is watched.
    explicit X11PointerWatch(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11PointerWatch() override;

    bool start(const runner::EdgeMonitorSettings &settings);
    void stop();
    bool isRunning() const { return m_poll.isActive(); }
    const runner::EdgeMonitor &monitor() const { return m_monitor; }

    std::uint32_t tickCount() override;
    runner::ScreenSize primaryScreenSize() override;
    std::uintptr_t startDwellTimer(std::uintptr_t target, std::int32_t milliseconds) override;
    void killDwellTimer(std::uintptr_t target) override;
    void postTrigger(std::uintptr_t target) override;

signals:
    // The pointer rested at the watched edge; onRight is the side watched.
    void triggered(bool onRight);

private:
    std::optional<runner::PointerPosition> pointer() const;
    void poll();

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    runner::EdgeMonitor m_monitor{*this};
    QTimer m_poll;
    QTimer m_dwell;
};
