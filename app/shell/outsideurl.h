#pragma once
// Opening an address in an application outside the app: the browser, a
// store page, a sign-in page. The platform's URL opener gets the address as
// one argument; on the desktop the opening then lasts until the outside
// window has taken the focus from the panel (the hand-over), at most
// kHandOverLimit, because the opener returns as soon as it has started the
// browser, long before the browser's window shows. Run inside
// runWithBusyCounter, so the panel does not hide while the outside window
// opens, and hides again on the next blur once it has opened.

#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds kHandOverLimit{10000};

// The wait for the hand-over, which the desktop services provide; without
// one the opening ends when the opener has returned.
using HandOverWait = std::function<QCoro::Task<void>(std::chrono::milliseconds limit)>;
void setHandOverWait(HandOverWait wait);

// True when the platform could start an application for the address.
QCoro::Task<bool> openOutsideUrl(QUrl url);
// The same inside runWithBusyCounter.
QCoro::Task<bool> openOutsideUrlWhileBusy(QUrl url);
