/*
 * Pure yes-or-no rules over the caller's values; the edge gate alone keeps state.
 */
#include "desktop/panelrules.h"

namespace panel {

bool hidesOnBlur(bool animating, int busyCount, bool keepOnTop) { return !animating && busyCount < 1 && !keepOnTop; }

bool escapeMayHide(bool trayShown, bool hotkeyRegistered, bool edgeMonitorActive)
{
    return trayShown || hotkeyRegistered || edgeMonitorActive;
}

bool EdgeTriggerGate::accept(std::int64_t nowMs, bool monitorActive, bool animating)
{
    if (!monitorActive || animating)
        return false;
    // Refused triggers leave m_last alone: after one accepted at 1000, 1599 is refused and 1600
    // passes.
    if (m_last && nowMs - *m_last < kMinGapMs)
        return false;
    m_last = nowMs;
    return true;
}

} // namespace panel
