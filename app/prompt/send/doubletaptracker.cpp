/*
 * Judges taps with two pieces of state: m_tracked is the press in progress, m_previous the last
 * finished tap, and pointerUp compares them. A spoiled press clears both, so the next double tap
 * needs two new taps.
 */
#include "prompt/send/doubletaptracker.h"

#include <QLineF>

namespace send {

void DoubleTapTracker::cancel()
{
    m_tracked.reset();
    m_previous.reset();
}

void DoubleTapTracker::pointerDown(int pointer, bool primaryButton, bool onControl, QPointF position, qint64 timeMs)
{
    // A second pointer going down while another is tracked also ends the sequence.
    if (!primaryButton || onControl || (m_tracked && m_tracked->pointer != pointer)) {
        cancel();
        return;
    }
    m_tracked = Tracked{ pointer, timeMs, position };
}

void DoubleTapTracker::pointerMove(int pointer, QPointF position)
{
    if (m_tracked && m_tracked->pointer == pointer && QLineF(m_tracked->down, position).length() > kTapSlop)
        cancel();
}

bool DoubleTapTracker::pointerUp(int pointer, qint64 timeMs)
{
    if (!m_tracked || m_tracked->pointer != pointer)
        return false;
    const Tracked tap = *m_tracked;
    m_tracked.reset();
    // The gap runs from the first release to the second press: after a release at 1000, a press at
    // 1300 still counts and one at 1301 does not.
    if (m_previous && tap.downMs - m_previous->upMs <= kDoubleTapMs
        && QLineF(m_previous->down, tap.down).length() <= kDoubleTapSlop) {
        // Forgetting the pair keeps a third quick tap from making another double tap with the
        // second.
        m_previous.reset();
        return true;
    }
    m_previous = Tap{ timeMs, tap.down };
    return false;
}

void DoubleTapTracker::pointerCancel(int pointer)
{
    if (m_tracked && m_tracked->pointer == pointer)
        cancel();
}

} // namespace send
