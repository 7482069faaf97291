#pragma once
// Work that would hold the GUI thread for long (reading an import file,
// building and writing an export) runs on a thread of its own while the
// caller's thread goes on drawing: runWorkerJob starts it and resumes the
// caller once it has finished, handing over the progress the work noted
// along the way and rethrowing what it threw.
//
// The worker notes its progress, and at its end its outcome, in a mailbox
// under a lock; the calling thread looks at the mailbox on a timer until
// the thread has finished. Nothing else is shared, and no event crosses the
// threads (a queued call or signal would hand the values over across a lock
// inside Qt that ThreadSanitizer cannot see). What the work writes into its
// own captures is visible to the caller once the job has resumed it.

#include <QtGlobal>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

using WorkerProgress = std::function<void(qsizetype done, qsizetype total)>;

// Runs work(report) on a new thread; progress, when given, gets on the
// calling thread each new count that work reported (report is safe to call
// from the worker only).
QCoro::Task<void> runWorkerJob(std::function<void(const WorkerProgress &report)> work, WorkerProgress progress = {});
