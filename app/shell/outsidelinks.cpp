/*
 * Opens a link in a detached coroutine and reports the outcome through openFinished.
 */
#include "shell/outsidelinks.h"

#include "core/coro.h"
#include "shell/outsideurl.h"

#include <QPointer>

void OutsideLinks::open(const QUrl &url)
{
    // The lambda captures nothing: parameters live in the coroutine's frame, captures would die
    // with the lambda.
    detachTask(QStringLiteral("Open outside link"), [](QPointer<OutsideLinks> self, QUrl url) -> QCoro::Task<void> {
        auto opening = openOutsideUrlWhileBusy(url);
        const bool opened = co_await std::move(opening);
        // The object may be destroyed during the wait; then no signal is sent.
        if (self)
            emit self->openFinished(url, opened);
    }(QPointer<OutsideLinks>(this), url));
}
