#include "x11pointerwatch.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cstdlib>

namespace {
// The watch has one target, the panel; its handle only needs to be non-zero.
constexpr std::uintptr_t kPanelTarget = 1;
constexpr std::uintptr_t kDwellTimerId = 1;
} // namespace

X11PointerWatch::X11PointerWatch(xcb_connection_t *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    if (m_connection) {
        if (const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
            m_root = screen->root;
    }
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &X11PointerWatch::poll);
    m_dwell.setSingleShot(true);
    m_dwell.setTimerType(Qt::PreciseTimer);
    connect(&m_dwell, &QTimer::timeout, this, [this] { m_monitor.dwellTimerExpired(pointer()); });
}

X11PointerWatch::~X11PointerWatch() { stop(); }

bool X11PointerWatch::start(const runner::EdgeMonitorSettings &settings)
{
    m_monitor.configure(settings);
    m_monitor.setTargetWindow(kPanelTarget);
    m_monitor.resetEdgeState();
    if (!m_connection || !m_root)
        return false;
    if (!m_poll.isActive())
        m_poll.start();
    return true;
}

void X11PointerWatch::stop()
{
    m_poll.stop();
    m_monitor.resetEdgeState();
    m_monitor.setTargetWindow(0);
}

std::optional<runner::PointerPosition> X11PointerWatch::pointer() const
{
    if (!m_connection || !m_root)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (!reply)
        return std::nullopt;
    runner::PointerPosition p{reply->root_x, reply->root_y};
    std::free(reply);
    // The monitor counts from the primary screen's top-left corner, like the Windows one.
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        const double ratio = primary->devicePixelRatio();
        p.x -= std::int32_t(primary->geometry().x() * ratio);
        p.y -= std::int32_t(primary->geometry().y() * ratio);
    }
    return p;
}

void X11PointerWatch::poll()
{
    if (const auto p = pointer())
        m_monitor.evaluatePointer(*p);
}

std::uint32_t X11PointerWatch::tickCount()
{
    // Milliseconds since boot, like the tick count the monitor was made for: a reset monitor's cool-down
    // then counts from long ago, not from this program's start.
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

runner::ScreenSize X11PointerWatch::primaryScreenSize()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const QSize size = primary->geometry().size() * primary->devicePixelRatio();
    return {size.width(), size.height()};
}

std::uintptr_t X11PointerWatch::startDwellTimer(std::uintptr_t, std::int32_t milliseconds)
{
    m_dwell.start(milliseconds);
    return kDwellTimerId;
}

void X11PointerWatch::killDwellTimer(std::uintptr_t) { m_dwell.stop(); }

void X11PointerWatch::postTrigger(std::uintptr_t)
{
    const bool onRight = m_monitor.state().settings.onRight;
    QMetaObject::invokeMethod(this, [this, onRight] { emit triggered(onRight); }, Qt::QueuedConnection);
}
