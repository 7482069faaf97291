#pragma once
// Presses outside the panel on X11. A client that grabs nothing gets no
// button events of other clients' windows, so, like the edge watch, this
// asks the server for the pointer (xcb_query_pointer) a few dozen times a
// second, only while a watch is set, and fires on a button going down
// outside the area. A button already held when the watch starts counts only
// once it has been let go.

#include "desktop/outsidepresswatch.h"

#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

class X11PressWatch : public QObject, public OutsidePressWatch {
    Q_OBJECT
public:
    static constexpr int kPollMs = 20;

    // connection: Qt's own connection to the X server.
    explicit X11PressWatch(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11PressWatch() override;

    void watchNextPressOutside(const QRect &area, std::function<void()> onPress) override;
    void stopWatching() override;
    bool isWatching() const { return m_poll.isActive(); }

private:
    void poll();

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    QTimer m_poll;
    QRect m_area;
    std::function<void()> m_onPress;
    bool m_held = true;
};
