#include "desktop/windowwatcher.h"

#include "core/log.h"
#include "desktop/panelrules.h"
#include "core/preferencesservice.h"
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
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::activeChanged, this, [this] {
            if (m_window && !m_window->isActive() && m_window->isVisible())
                onBlur();
        });
    }
}

WindowWatcher::~WindowWatcher()
{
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
        event->ignore();
        onClose();
        return true;
    default:
        break;
    }
    return false;
}

void WindowWatcher::restartDebounceTimer() { m_debounce.start(); }

void WindowWatcher::flushWindowGeometry()
{
    m_debounce.stop();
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
    const bool animating = m_hooks.animating && m_hooks.animating();
    const int busy = m_hooks.busyCount ? m_hooks.busyCount() : 0;
    const bool keepOnTop = m_hooks.keepOnTop && m_hooks.keepOnTop();
    if (panel::hidesOnBlur(animating, busy, keepOnTop) && m_hooks.hideWindow)
        m_hooks.hideWindow();
}

void WindowWatcher::onClose()
{
    if (m_window) {
        m_pendingSize = m_window->size();
        m_resized = true;
    }
    flushWindowGeometry();
    if (m_hooks.hideWindow)
        m_hooks.hideWindow();
}
