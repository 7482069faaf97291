#include "workerjob.h"

#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <exception>
#include <memory>
#include <mutex>

namespace {

// How often the calling thread looks at the worker's mailbox.
constexpr int kProgressPollMs = 4;

// Deletes a thread once it has finished, looking on later turns of the calling thread while it runs on. A
// connection from its finished signal would have the ending thread post the call to this one, an event made
// on one thread and deleted on the other across the post-event queue's lock, which ThreadSanitizer cannot
// see (the distribution's Qt is not built with it).
void deleteWhenFinished(QThread *thread)
{
    if (thread->isFinished() || !thread->isRunning()) {
        delete thread;
        return;
    }
    QTimer::singleShot(kProgressPollMs, [thread] { deleteWhenFinished(thread); });
}

// A thread of this job's own, deleted once it has finished: at once when
// it has, else when it ends (the job may end first when its caller goes).
struct WorkerThread {
    QThread *thread;
    explicit WorkerThread(QThread *t) : thread(t) {}
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;
    ~WorkerThread() { deleteWhenFinished(thread); }
};

struct Mailbox {
    std::mutex lock;
    qsizetype done = 0;
    qsizetype total = 0;
    bool ended = false;
    std::exception_ptr error;
};

} // namespace

QCoro::Task<void> runWorkerJob(std::function<void(const WorkerProgress &report)> work, WorkerProgress progress)
{
    auto mailbox = std::make_shared<Mailbox>();
    const WorkerThread worker{QThread::create([work = std::move(work), mailbox] {
        std::exception_ptr error;
        try {
            work([&mailbox](qsizetype done, qsizetype total) {
                const std::lock_guard<std::mutex> hold(mailbox->lock);
                mailbox->done = done;
                mailbox->total = total;
            });
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        mailbox->error = error;
        mailbox->ended = true;
    })};
    QPromise<void> finished;
    QFuture<void> outcome = finished.future();
    finished.start();
    QTimer poll;
    qsizetype reported = -1;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        bool ended = false;
        qsizetype done = 0;
        qsizetype total = 0;
        {
            const std::lock_guard<std::mutex> hold(mailbox->lock);
            ended = mailbox->ended;
            done = mailbox->done;
            total = mailbox->total;
        }
        // Until the work knows its total it has nothing to tell.
        if (progress && total > 0 && done != reported) {
            reported = done;
            progress(done, total);
        }
        if (ended) {
            poll.stop();
            finished.finish();
        }
    });
    poll.start(kProgressPollMs);
    worker.thread->start();
    co_await outcome;

    const std::lock_guard<std::mutex> hold(mailbox->lock);
    if (mailbox->error)
        std::rethrow_exception(mailbox->error);
}
