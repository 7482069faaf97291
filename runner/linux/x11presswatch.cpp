#include "x11presswatch.h"

#include <cstdlib>

namespace {
constexpr std::uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
} // namespace

X11PressWatch::X11PressWatch(xcb_connection_t *connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    if (m_connection) {
        if (const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
            m_root = screen->root;
    }
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &X11PressWatch::poll);
}

X11PressWatch::~X11PressWatch() { stopWatching(); }

void X11PressWatch::watchNextPressOutside(const QRect &area, std::function<void()> onPress)
{
    if (!m_connection || !m_root)
        return;
    m_area = area;
    m_onPress = std::move(onPress);
    m_held = true;
    poll();
    if (m_onPress)
        m_poll.start();
}

void X11PressWatch::stopWatching()
{
    m_poll.stop();
    m_onPress = nullptr;
}

void X11PressWatch::poll()
{
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (!reply)
        return;
    const bool down = reply->mask & kButtons;
    const QPoint at(reply->root_x, reply->root_y);
    std::free(reply);
    const bool pressed = down && !m_held;
    m_held = down;
    if (!pressed || m_area.contains(at))
        return;
    std::function<void()> onPress = std::exchange(m_onPress, nullptr);
    m_poll.stop();
    if (onPress)
        onPress();
}
