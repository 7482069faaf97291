/*
 * Holds locks from several coroutines, and once from a second thread, to check who gets in, in
 * what order and on which thread. The mutex tests keep a holder inside with an AsyncEvent and
 * record entries and exits in a shared log. The write-lock test keeps a worker thread inside until
 * a flag is raised. Each test ends by checking that the lock is free again, also after an
 * exception.
 */
#include "core/asyncevent.h"
#include "sync/mutex.h"
#include "sync/writelock.h"
#include "testsupport.h"

#include <QThread>

#include <atomic>

class TestLocks final : public QObject {
    Q_OBJECT

    static QCoro::Task<void> holder(Mutex &m, QStringList &log, QString name, AsyncEvent &gate, bool fail)
    {
        // The log and the gate are captured by reference, so they must outlive the task; both are
        // locals of the test that runs it.
        co_await m.lock<void>([&log, name, &gate, fail](const LockContext &) -> QCoro::Task<void> {
            log << name + QStringLiteral(" in");
            co_await gate.wait();
            log << name + QStringLiteral(" out");
            if (fail)
                throw AppException(QStringLiteral("failed"));
        });
    }

private slots:
    void holdersRunInOrderEvenAfterAFailure()
    {
        Mutex m;
        QStringList log;
        AsyncEvent a, b, c;
        auto t1 = holder(m, log, QStringLiteral("1"), a, true);
        auto t2 = holder(m, log, QStringLiteral("2"), b, false);
        auto t3 = holder(m, log, QStringLiteral("3"), c, false);
        // The gates of the later holders open first, so the order in the log can only come from
        // the mutex.
        c.set();
        b.set();
        // Gives the second and third holder time to enter wrongly; the log must still show the
        // first alone.
        QTest::qWait(10);
        QCOMPARE(log, QStringList{QStringLiteral("1 in")});
        a.set();
        QVERIFY(thrownMessage([&] { runTask(std::move(t1)); }).contains(QStringLiteral("failed")));
        // Waiting for the third is enough, as the second has to leave before it can enter.
        runTask(std::move(t3));
        QCOMPARE(log, (QStringList{"1 in", "1 out", "2 in", "2 out", "3 in", "3 out"}));
        QVERIFY(!m.isLocked());
    }

    void nestedLockingFails()
    {
        Mutex m;
        const QString message = thrownMessage([&] {
            runTask(m.lock<void>([&m](const LockContext &ctx) -> QCoro::Task<void> {
                // Passing on the outer context makes the inner call fail at once instead of
                // waiting for a lock its own caller holds.
                co_await m.lock<void>([](const LockContext &) -> QCoro::Task<void> { co_return; }, ctx);
            }));
        });
        QCOMPARE(message, QStringLiteral("Recursive lock is not allowed"));
        QVERIFY(!m.isLocked());
    }

    // The write lock crosses threads: the GUI thread's waiter is resumed on
    // its own thread when a worker releases.
    void writeLockAcrossThreads()
    {
        WriteLock lock;
        // Both flags are written on one thread and read on the other, so they have to be atomic.
        std::atomic<bool> workerHolds{false};
        std::atomic<bool> release{false};
        QThread *worker = QThread::create([&] {
            WriteLock::Guard g = lock.acquireBlocking();
            workerHolds = true;
            while (!release)
                QThread::msleep(1);
        });
        worker->start();
        // The worker must have the lock before this thread asks for it; otherwise acquire could
        // succeed at once and nothing would be resumed.
        QTRY_VERIFY(workerHolds.load());
        QThread *resumedOn = nullptr;
        // A lambda coroutine reads its captures through the closure, so the
        // closure must outlive the task.
        auto acquireHere = [&]() -> QCoro::Task<void> {
            WriteLock::Guard g = co_await lock.acquire();
            resumedOn = QThread::currentThread();
        };
        // Runs up to the acquire and suspends there, so resumedOn is still null on the next line.
        auto task = acquireHere();
        QVERIFY(!resumedOn);
        release = true;
        runTask(std::move(task));
        QCOMPARE(resumedOn, QThread::currentThread());
        worker->wait();
        delete worker;
        // Succeeds only if both guards, the worker's and the coroutine's, have given the lock
        // back.
        QVERIFY(lock.tryLock());
    }
};

QTEST_GUILESS_MAIN(TestLocks)
#include "tst_locks.moc"
