#include "linuxwindowmethods.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace {
constexpr int kDarkPaletteLightness = 128;
}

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
