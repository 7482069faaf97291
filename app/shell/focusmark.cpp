/*
 * Works out the ring around the focused item and reports it through one signal. The event filter
 * on the window only records whether a navigation key or a pointer came last. update then derives
 * everything afresh from the window's focus item, on focus changes, on changes of that flag and
 * once per frame.
 */
#include "focusmark.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

bool isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The keys that move the focus or walk a list: after them the keyboard leads.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

qreal ringRadius(const QQuickItem *item)
{
    // The item's own focusMarkRadius wins over every guess below, even when it is 0.
    const QVariant own = item->property("focusMarkRadius");
    if (own.isValid())
        return own.toReal() + FocusMark::kGap;
    // A 40 by 40 button gets radius 22, a full circle for its 44 wide ring.
    if (qFuzzyCompare(item->width(), item->height()) && item->width() <= FocusMark::kRoundUpTo)
        return item->height() / 2 + FocusMark::kGap;
    const QVariant radius = item->property("radius");
    if (radius.isValid() && radius.toReal() > 0)
        return radius.toReal() + FocusMark::kGap;
    if (const auto *background = item->property("background").value<QQuickItem *>()) {
        const qreal r = background->property("radius").toReal();
        // A pill may name a radius larger than it can show: 100 on a height of 36 counts as 18,
        // giving 20.
        if (r > 0)
            return std::min(r, background->height() / 2) + FocusMark::kGap;
    }
    return FocusMark::kDefaultRadius;
}

} // namespace

FocusMark::FocusMark(QObject *parent) : QObject(parent) {}

FocusMark::~FocusMark()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void FocusMark::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        // Without this the old window's frames and focus changes would go on calling update.
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusMark::update);
        // Once per frame, on the GUI thread before the scene is synchronised:
        // a ring moved here is drawn in the same frame as its item.
        connect(m_window, &QQuickWindow::afterAnimating, this, &FocusMark::update);
    }
    emit windowChanged();
    update();
}

bool FocusMark::marks(const QQuickItem *item, bool keyboardLast)
{
    if (!item || !item->window() || item == item->window()->contentItem() || isTextInput(item))
        return false;
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const QVariant own = item->property("focusMark");
    // An item without the property gives an invalid value, so only an explicit false opts out.
    if (own.isValid() && !own.toBool())
        return false;
    const QVariant visualFocus = item->property("visualFocus");
    // A control's own answer is final; keyboardLast matters only for items without visualFocus.
    if (visualFocus.isValid())
        return visualFocus.toBool();
    return item->activeFocusOnTab() && keyboardLast;
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Letters and other keys leave the flag alone, so typing a shortcut does not bring up the
        // ring.
        if (isNavigationKey(static_cast<QKeyEvent *>(event)->key()) && !m_keyboardLast) {
            m_keyboardLast = true;
            update();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (m_keyboardLast) {
            m_keyboardLast = false;
            update();
        }
        break;
    default:
        break;
    }
    // The base class returns false, so the window still receives every event.
    return QObject::eventFilter(watched, event);
}

void FocusMark::update()
{
    const QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
    bool shown = marks(item, m_keyboardLast);
    QRectF rect;
    qreal radius = m_radius;
    if (shown) {
        rect = item->mapRectToScene(item->boundingRect()).adjusted(-kGap, -kGap, kGap, kGap);
        // Every clipping ancestor cuts the rectangle further. An item scrolled wholly out of its
        // list leaves it empty, which hides the ring.
        for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem())
            if (at->clip())
                rect &= at->mapRectToScene(at->boundingRect());
        shown = !rect.isEmpty();
        radius = ringRadius(item);
    }
    // Running every frame, this must stay silent unless something visible changed. While the ring
    // is hidden, place and radius do not count and keep their last values.
    if (shown == m_shown && (!shown || (rect == m_rect && qFuzzyCompare(radius, m_radius))))
        return;
    m_shown = shown;
    if (shown) {
        m_rect = rect;
        m_radius = radius;
    }
    emit changed();
}
