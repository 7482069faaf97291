#include "linuxwindowmethods.h"

#include "x11pointerwatch.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QPalette>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

constexpr int kDarkPaletteLightness = 128;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Before each map: window managers drop _NET_WM_STATE when a window is withdrawn, and Qt keeps the atoms it
// finds there when it maps the window.
void markSkipTaskbar(QWindow &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), state, XCB_ATOM_ATOM, 32, 2, skip);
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
    if (!m_window->isVisible())
        markSkipTaskbar(*m_window);
    m_window->show();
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
