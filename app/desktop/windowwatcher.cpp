/*
 * Turns the panel window's events and signals into a stored width or a call to hide the panel.
 * Resizes gather in m_pendingSize until the timer, a close or the destructor flushes the last one.
 * A focus loss goes to onBlur(), which asks the hooks; one held back by the busy counter sets
 * m_blurWhileBusy, which busyCountChanged() trades for a watch on the next press outside. That
 * press leads back into onBlur(), and regaining focus or hiding ends the wait.
 */
#include "desktop/windowwatcher.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "desktop/panelrules.h"
#include "settings/settingsstore.h"

#include <QEvent>

namespace {
const logging::Logger &watcherLog() { return logging::logger(QStringLiteral("WindowWatcher")); }
} // namespace

WindowWatcher::WindowWatcher(QWindow *window, PreferencesService &preferences, Hooks hooks, QObject *parent)
    : QObject(parent), m_window(window), m_preferences(preferences), m_hooks(std::move(hooks))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &WindowWatcher::flushWindowGeometry);
    interceptWindowClose();
    if (m_window) {
        connect(m_window, &QWindow::activeChanged, this, [this] {
            if (!m_window)
                return;
            if (m_window->isActive()) {
                // Back in front: its own focus loss tells when to hide.
                m_blurWhileBusy = false;
                stopPressWatch();
            } else if (m_window->isVisible()) {
                onBlur();
            }
        });
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                m_blurWhileBusy = false;
                stopPressWatch();
            }
        });
    }
}

void WindowWatcher::interceptWindowClose()
{
    try {
        if (!m_window)
            throw StateError(QStringLiteral("There is no window to watch"));
        // A close request then reaches onClose, which hides the panel instead.
        m_window->installEventFilter(this);
    } catch (...) {
        watcherLog().warning(QStringLiteral("Failed to set prevent close"), describeCurrentException());
    }
}

WindowWatcher::~WindowWatcher()
{
    stopPressWatch();
    // Saves a resize still waiting for the timer. m_preferences is a reference, so the service
    // must outlive this object.
    flushWindowGeometry();
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        m_pendingSize = m_window->size();
        m_resized = true;
        restartDebounceTimer();
        break;
    case QEvent::Move:
        // A move stores nothing, but it delays a pending width write.
        if (m_debounce.isActive())
            restartDebounceTimer();
        break;
    case QEvent::Close:
        // ignore() refuses the close, and returning true keeps the window from handling the event
        // itself.
        event->ignore();
        onClose();
        return true;
    default:
        break;
    }
    return false;
}

// start() on a running timer begins again: resizes at 0, 100 and 200 ms give one write at about
// 420 ms.
void WindowWatcher::restartDebounceTimer() { m_debounce.start(); }

void WindowWatcher::flushWindowGeometry()
{
    m_debounce.stop();
    // Both are emptied before the write, so a second flush, such as the destructor's after a
    // close, stores nothing twice.
    const bool resized = std::exchange(m_resized, false);
    const std::optional<QSize> size = std::exchange(m_pendingSize, std::nullopt);
    if (!resized || !size)
        return;
    try {
        m_preferences.setDouble(settingskeys::kWindowWidth, size->width());
        emit widthSaved(size->width());
    } catch (const std::exception &e) {
        watcherLog().warning(QStringLiteral("Failed to save the window width"), QString::fromUtf8(e.what()));
    }
}

void WindowWatcher::trayMenuDismissed()
{
    if (m_window && m_window->isVisible() && !m_window->isActive())
        onBlur();
}

void WindowWatcher::onBlur()
{
    // Hiding the panel now would close the menu that took the focus.
    if (m_hooks.trayMenuOpen && m_hooks.trayMenuOpen())
        return;
    // Empty hooks count as no slide, nothing busy and not pinned, which lets the panel hide.
    const bool animating = m_hooks.animating && m_hooks.animating();
    const int busy = m_hooks.busyCount ? m_hooks.busyCount() : 0;
    const bool keepOnTop = m_hooks.keepOnTop && m_hooks.keepOnTop();
    if (panel::hidesOnBlur(animating, busy, keepOnTop)) {
        if (m_hooks.hideWindow)
            m_hooks.hideWindow();
        return;
    }
    // A loss held back by a slide alone is not remembered, nor is one while pinned.
    if (busy > 0 && !keepOnTop)
        m_blurWhileBusy = true;
}

bool WindowWatcher::isShownUnfocused() const { return m_window && m_window->isVisible() && !m_window->isActive(); }

void WindowWatcher::busyCountChanged(int count)
{
    // The order matters: a count going from 2 to 1 leaves the flag set, while 0 uses it up even if
    // the panel has its focus back.
    if (count > 0 || !std::exchange(m_blurWhileBusy, false) || !isShownUnfocused())
        return;
    if (m_hooks.keepOnTop && m_hooks.keepOnTop())
        return;
    if (!m_hooks.watchNextPressOutside)
        return;
    // Qt's frame is in logical pixels and the watch gets scaled ones: at ratio 1.5, x 100 and
    // width 400 become 150 and 600.
    const qreal ratio = m_window->devicePixelRatio();
    const QRect frame = m_window->frameGeometry();
    const QRect area(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                     QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)));
    // Set before the call, since a callback run at once clears it and must not be overruled.
    m_pressWatch = true;
    m_hooks.watchNextPressOutside(area, [self = QPointer<WindowWatcher>(this)] {
        if (self)
            self->onPressOutside();
    });
}

void WindowWatcher::onPressOutside()
{
    // The press ended the watch, so stopPressWatch() has nothing left to stop.
    m_pressWatch = false;
    if (!isShownUnfocused())
        return;
    // The same rule as a focus loss: a new outside window, a slide or the pin keep the panel.
    onBlur();
}

void WindowWatcher::stopPressWatch()
{
    if (std::exchange(m_pressWatch, false) && m_hooks.stopPressWatch)
        m_hooks.stopPressWatch();
}

void WindowWatcher::onClose()
{
    if (m_window) {
        // Takes the present size even when no resize is pending, so a close writes the width
        // before hiding.
        m_pendingSize = m_window->size();
        m_resized = true;
    }
    flushWindowGeometry();
    if (m_hooks.hideWindow)
        m_hooks.hideWindow();
}
