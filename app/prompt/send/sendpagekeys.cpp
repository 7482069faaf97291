/*
 * Turns key presses on a page's window into step, copy and share signals by filtering the window's
 * events before the focused item sees them. setPage follows the page from window to window through
 * attach, which keeps the filter on one window at a time. A press runs from eventFilter to handle,
 * which asks actionFor for its meaning and isTextInput whether the user is typing, and then either
 * lets the key pass or consumes it, with a signal for a first press.
 */
#include "sendpagekeys.h"

#include <QKeyEvent>
#include <QQuickWindow>

SendPageKeys::SendPageKeys(QObject *parent)
    : QObject(parent)
{
}

SendPageKeys::~SendPageKeys()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void SendPageKeys::setPage(QQuickItem *page)
{
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (m_page) {
        connect(m_page, &QQuickItem::windowChanged, this, &SendPageKeys::attach);
        // windowChanged fires on later moves, so the window the page already has is attached by
        // hand. It may be null, and attach then just drops the old filter.
        attach(m_page->window());
    }
    emit pageChanged();
}

void SendPageKeys::attach(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

SendPageKeys::Action SendPageKeys::actionFor(int key, Qt::KeyboardModifiers modifiers, bool *forced)
{
    // Other modifier bits are masked off: Qt sets KeypadModifier on macOS arrow keys, which would
    // otherwise fail the comparison with NoModifier.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right;
    const Action step = key == Qt::Key_Left ? Action::Previous : Action::Next;
    *forced = true;
    if (arrow && mods == Qt::NoModifier) {
        *forced = false;
        return step;
    }
    if (arrow && (mods == (Qt::ControlModifier | Qt::ShiftModifier) || mods == Qt::AltModifier))
        return step;
    if (key == Qt::Key_C && mods == Qt::ControlModifier) {
        *forced = false;
        return Action::Copy;
    }
    if (key == Qt::Key_C && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return Action::Copy;
    if (key == Qt::Key_S && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return Action::Share;
    return Action::None;
}

bool SendPageKeys::isTextInput(const QQuickItem *item)
{
    // The walk ends at the first text item found, so a read-only one counts as not typing, and
    // plain arrows and Ctrl+C still act there.
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        const char *name = i->metaObject()->className();
        if (qstrcmp(name, "QQuickTextInput") == 0 || qstrcmp(name, "QQuickTextEdit") == 0
            || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"))
            return !i->property("readOnly").toBool();
    }
    return false;
}

bool SendPageKeys::handle(QKeyEvent *event)
{
    bool forced = false;
    const Action action = actionFor(event->key(), event->modifiers(), &forced);
    if (action == Action::None)
        return false;
    const bool typing = m_window && isTextInput(m_window->activeFocusItem());
    if (!forced && typing)
        return false;
    // Repeats are consumed without a signal. The test comes after the typing check, so a held Left
    // in an input still moves its cursor.
    if (event->isAutoRepeat())
        return true;
    switch (action) {
    case Action::Previous:
        emit stepRequested(-1, forced);
        break;
    case Action::Next:
        emit stepRequested(1, forced);
        break;
    case Action::Copy:
        emit copyRequested(forced);
        break;
    case Action::Share:
        emit shareRequested();
        break;
    case Action::None:
        break;
    }
    return true;
}

bool SendPageKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_enabled && m_page && m_page->isVisible() && m_page->isEnabled()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            bool forced = false;
            // Keep the focused input from claiming a forced shortcut.
            if (actionFor(key->key(), key->modifiers(), &forced) != Action::None && forced) {
                event->accept();
                return false;
            }
            return false;
        }
        return handle(key);
    }
    return QObject::eventFilter(watched, event);
}
