/*
 * Queues one malloc_trim for a later event loop turn; a static flag, cleared when it runs, folds
 * repeated requests into one.
 */
#include "heaptrim.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void trimHeapSoon()
{
#if defined(__GLIBC__)
    static bool pending = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (pending || !app)
        return;
    pending = true;
    // About a millisecond at 100,000 prompts.
    QTimer::singleShot(0, app, [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}
