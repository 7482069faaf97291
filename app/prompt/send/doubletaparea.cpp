/*
 * Feeds the item's mouse events to a DoubleTapTracker under one fixed pointer number and turns its
 * verdict on a release into doubleTapped().
 */
#include "doubletaparea.h"

#include <QMouseEvent>

namespace {
constexpr int kMousePointer = 0;
}

DoubleTapArea::DoubleTapArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    // With all buttons accepted, a right or middle press also reaches the tracker, as non-primary,
    // and ends a tap sequence.
    setAcceptedMouseButtons(Qt::AllButtons);
    m_clock.start();
}

void DoubleTapArea::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    m_tracker.pointerDown(kMousePointer, event->button() == Qt::LeftButton, false, event->position(),
        qint64(event->timestamp()));
    event->accept();
}

void DoubleTapArea::mouseMoveEvent(QMouseEvent *event) { m_tracker.pointerMove(kMousePointer, event->position()); }

void DoubleTapArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracker.pointerUp(kMousePointer, qint64(event->timestamp())))
        emit doubleTapped();
}

void DoubleTapArea::mouseUngrabEvent() { m_tracker.pointerCancel(kMousePointer); }
