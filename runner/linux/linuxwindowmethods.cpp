#include "linuxwindowmethods.h"

#include "x11pointerwatch.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QList>
#include <QPalette>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

constexpr int kDarkPaletteLightness = 128;
// _NET_WM_STATE client messages: the "add" action, sent by an ordinary application.
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Qt names no taskbar hint for tool windows, and it rewrites _NET_WM_STATE when it maps a window that stays
// on top: the skip atoms are merged into whatever the property holds before the map, merged again after it
// (Qt's rewrite has happened by then), and asked of the window manager, which owns the state of a mapped window.
void markSkipTaskbar(QWindow &window, bool mapped)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    QList<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        if (reply->format == 32)
            atoms = QList<xcb_atom_t>(data, data + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    for (xcb_atom_t atom : skip) {
        if (!atoms.contains(atom))
            atoms << atom;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
    if (mapped) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = kNetWmStateAdd;
        event.data.data32[1] = skip[0];
        event.data.data32[2] = skip[1];
        event.data.data32[3] = kSourceApplication;
        if (screen)
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
    }
    xcb_flush(c);
}

} // namespace

bool LinuxWindowMethods::centerWindow()
{
    if (!m_window)
        return false;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    m_window->setFramePosition(QPoint(area.x() + (area.width() - frame.width()) / 2,
                                      area.y() + (area.height() - frame.height()) / 2));
    return true;
}

bool LinuxWindowMethods::isDarkTaskbar()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkPaletteLightness;
}

bool LinuxWindowMethods::moveWindowNA(double x, double y, double scaleFactor)
{
    if (!m_window)
        return false;
    // The app sends logical pixels and its scale; Qt places in logical pixels
    // of the window's own scale.
    const double ratio = m_window->devicePixelRatio();
    const QPoint physical(int(std::trunc(scaleFactor * x)), int(std::trunc(scaleFactor * y)));
    m_window->setPosition(QPoint(int(physical.x() / ratio), int(physical.y() / ratio)));
    return true;
}

bool LinuxWindowMethods::showActivate()
{
    if (!m_window)
        return false;
    const bool wasVisible = m_window->isVisible();
    if (!wasVisible)
        markSkipTaskbar(*m_window, false);
    m_window->show();
    if (!wasVisible)
        markSkipTaskbar(*m_window, true);
    m_window->raise();
    m_window->requestActivate();
    return true;
}

bool LinuxWindowMethods::terminateApp()
{
    if (!m_window)
        return false;
    m_window->close();
    // Leaves the event loop once this reply has gone back.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

bool LinuxWindowMethods::startEdgeMonitor(const runner::EdgeMonitorSettings &settings)
{
    return m_edgeWatch && m_edgeWatch->start(settings);
}

bool LinuxWindowMethods::stopEdgeMonitor()
{
    if (m_edgeWatch)
        m_edgeWatch->stop();
    return true;
}
