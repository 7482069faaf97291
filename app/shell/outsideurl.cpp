/*
 * Hands an address to the platform's opener, then holds the task open through a replaceable wait
 * function, if one is set.
 */
#include "shell/outsideurl.h"

#include "core/busycounter.h"

#include <QDesktopServices>

namespace {
HandOverWait &handOverWait()
{
    static HandOverWait wait;
    return wait;
}
} // namespace

void setHandOverWait(HandOverWait wait) { handOverWait() = std::move(wait); }

QCoro::Task<bool> openOutsideUrl(QUrl url)
{
    // A relative address such as "terms.html" names no scheme and is refused before the platform
    // is asked.
    if (!url.isValid() || url.isRelative())
        co_return false;
    if (!QDesktopServices::openUrl(url))
        co_return false;
    // Copied: the desktop services may go while this waits.
    if (const HandOverWait wait = handOverWait()) {
        auto waiting = wait(kHandOverLimit);
        co_await std::move(waiting);
    }
    // The wait returns nothing, so its outcome cannot turn a started opening into a failure.
    co_return true;
}

QCoro::Task<bool> openOutsideUrlWhileBusy(QUrl url)
{
    auto opening = runWithBusyCounter(openOutsideUrl(std::move(url)));
    co_return co_await std::move(opening);
}
