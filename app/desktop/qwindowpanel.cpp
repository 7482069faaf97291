/*
 * Serves the panel's window calls from a QWindow held by a weak pointer, turning the panel's
 * double coordinates into Qt's integer ones and back. Most calls pass through need(), which throws
 * once the window is destroyed, so callers must expect an AppException.
 */
#include "desktop/qwindowpanel.h"

#include "core/errors.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QWindow &need(const QPointer<QWindow> &window)
{
    if (!window)
        throw AppException(QStringLiteral("The panel window is gone"));
    return *window;
}

// Rounds to the nearest pixel, where a plain cast would cut 99.6 down to 99.
int px(double v) { return int(std::lround(v)); }

} // namespace

panel::Rect QWindowPanel::bounds() const
{
    const QRect g = need(m_window).geometry();
    // The far edges are summed because QRect::right() is one less: x 100 and width 400 give 500
    // here, 499 there.
    return {double(g.x()), double(g.y()), double(g.x() + g.width()), double(g.y() + g.height())};
}

void QWindowPanel::setBounds(const panel::Rect &rect)
{
    need(m_window).setGeometry(QRect(px(rect.left), px(rect.top), px(rect.width()), px(rect.height())));
}

void QWindowPanel::setSizeLimits(double minWidth, double maxWidth, double height)
{
    QWindow &w = need(m_window);
    w.setMinimumSize(QSize(px(minWidth), px(height)));
    w.setMaximumSize(QSize(px(maxWidth), px(height)));
}

// Answers false for a destroyed window instead of throwing, so it can be asked at any time.
bool QWindowPanel::isVisible() const { return m_window && m_window->isVisible(); }

void QWindowPanel::hide() { need(m_window).hide(); }

void QWindowPanel::focus()
{
    QWindow &w = need(m_window);
    w.raise();
    w.requestActivate();
}

double QWindowPanel::devicePixelRatio() const { return need(m_window).devicePixelRatio(); }

panel::Display QWindowPanel::displayOf(const QScreen &screen)
{
    const QRect work = screen.availableGeometry();
    const QRect full = screen.geometry();
    panel::Display d;
    d.x = work.x();
    d.y = work.y();
    d.workWidth = work.width();
    d.workHeight = work.height();
    d.fullWidth = full.width();
    d.fullHeight = full.height();
    return d;
}

std::optional<panel::Display> QWindowPanel::primaryDisplay() const
{
    // Qt returns null while no screen is connected.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return displayOf(*screen);
}

QList<panel::Display> QWindowPanel::displays() const
{
    QList<panel::Display> all;
    for (const QScreen *screen : QGuiApplication::screens())
        all << displayOf(*screen);
    return all;
}
