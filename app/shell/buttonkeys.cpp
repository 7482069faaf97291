/*
 * Lets Enter press focused buttons and open closed combo boxes by swapping the key event for a
 * Space event at the window. One application-wide filter does this, and other events pass through
 * untouched.
 */
#include "buttonkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

void ButtonKeys::install()
{
    static ButtonKeys *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new ButtonKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool ButtonKeys::pressesOnEnter(const QQuickItem *item)
{
    if (!item || !item->isEnabled())
        return false;
    if (item->inherits("QQuickAbstractButton"))
        return true;
    // A closed, non-editable combo box opens; an open one takes Enter as
    // the choice itself.
    if (item->inherits("QQuickComboBox")) {
        if (item->property("editable").toBool())
            return false;
        const QObject *popup = item->property("popup").value<QObject *>();
        // A combo box without a popup object counts as closed.
        return !(popup && popup->property("visible").toBool());
    }
    return false;
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Keypad Enter carries KeypadModifier, so that one is allowed; Shift+Enter or Ctrl+Enter
    // passes unchanged.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!pressesOnEnter(window->activeFocusItem()))
        return false;
    // Press and release are both translated with the same type, as a button needs the pair to
    // click.
    QKeyEvent space(key->type(), Qt::Key_Space, key->modifiers(), QStringLiteral(" "), key->isAutoRepeat(),
                    key->count());
    // This passes through the filter again, but the key is now Space, so it returns early instead
    // of looping.
    QCoreApplication::sendEvent(window, &space);
    return true;
}
