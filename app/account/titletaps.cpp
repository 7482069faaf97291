/*
 * Counts taps in quick succession; a late one restarts the run at one.
 */
#include "titletaps.h"

bool TitleTaps::tap(qint64 nowMicros)
{
    if (!m_last || nowMicros - *m_last > kMaxGapMicros)
        m_count = 0;
    m_last = nowMicros;
    if (++m_count < kTapsToToggle)
        return false;
    m_count = 0;
    m_last.reset();
    return true;
}
