// The "sync" and "crud" locks lent to the sync worker: request ids count up,
// a second request is granted only after the first was released, and closing
// the lender frees everything it held. The two sides talk through ports on
// two threads, as in the app.
#include "core/coro.h"
#include "sync/messageport.h"
#include "sync/mutexclient.h"
#include "sync/mutexserver.h"
#include "sync/remotemutex.h"
#include "sync/syncerrors.h"
#include "testsupport.h"

#include <QCoro/QCoroTimer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
// The worker side on its own thread: a client whose messages reach the
// server's port; grants come back through the client's port.
class WorkerSide : public QObject {
public:
    explicit WorkerSide(std::shared_ptr<MessagePort> serverPort) : m_serverPort(std::move(serverPort)) {}
    void start()
    {
        const auto serverPort = m_serverPort;
        client = std::make_unique<MutexClient>([serverPort](SyncMessage m) { return serverPort->post(std::move(m)); });
        port = MessagePort::open([this](const SyncMessage &m) {
            if (m.verb == verbs::kMutexGranted)
                client->granted(m.id);
        });
        lock = std::make_unique<RemoteMutex>(*client, QStringLiteral("crud"));
    }
    std::shared_ptr<MessagePort> m_serverPort;
    std::shared_ptr<MessagePort> port;
    std::unique_ptr<MutexClient> client;
    std::unique_ptr<RemoteMutex> lock;
};
} // namespace

class TestRemoteLocks final : public QObject {
    Q_OBJECT

    Mutex m_sync;
    Mutex m_crud;
    std::unique_ptr<MutexServer> m_server;
    std::shared_ptr<MessagePort> m_serverPort;
    QList<qint64> m_acquired;
    QThread m_thread;
    WorkerSide *m_worker = nullptr;
    std::mutex m_handOff;

    // Runs fn on the worker's thread. What fn captures was made here; the
    // empty critical sections on both sides tell ThreadSanitizer that it
    // was made before fn runs, which Qt's event queue (not built for the
    // sanitizer) cannot.
    template <class Fn>
    void onWorker(Fn fn)
    {
        { std::lock_guard handOff(m_handOff); }
        QMetaObject::invokeMethod(
            m_worker,
            [this, fn] {
                { std::lock_guard handOff(m_handOff); }
                fn();
            },
            Qt::QueuedConnection);
    }

private slots:
    void init()
    {
        m_acquired.clear();
        m_serverPort = MessagePort::open([this](const SyncMessage &m) {
            if (m.verb == verbs::kMutexAcquire) {
                m_acquired << m.id;
                m_server->acquire(m.name, m.id);
            } else if (m.verb == verbs::kMutexRelease) {
                m_server->release(m.id);
            }
        });
        m_worker = new WorkerSide(m_serverPort);
        m_worker->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_worker, [w = m_worker] { w->start(); }, Qt::BlockingQueuedConnection);
        WorkerSide *worker = m_worker;
        m_server = std::make_unique<MutexServer>(
            QHash<QString, Mutex *>{{QStringLiteral("sync"), &m_sync}, {QStringLiteral("crud"), &m_crud}},
            [worker](SyncMessage m) { worker->port->post(std::move(m)); });
    }

    void cleanup()
    {
        m_server->close();
        // What the server still held lets go through the event loop; wait
        // for it, so no lending coroutine is left suspended at the end.
        QTRY_VERIFY(!m_crud.isLocked());
        QTRY_VERIFY(!m_sync.isLocked());
        // The worker side goes on its own thread; the standard lock tells
        // the sanitizers what Qt's blocking call and QThread::wait do not:
        // that everything it did there happened before the test goes on.
        std::mutex mutex;
        std::condition_variable deletedChanged;
        bool deleted = false;
        QMetaObject::invokeMethod(
            m_worker,
            [&, w = m_worker] {
                delete w;
                std::lock_guard guard(mutex);
                deleted = true;
                deletedChanged.notify_one();
            },
            Qt::QueuedConnection);
        {
            std::unique_lock guard(mutex);
            deletedChanged.wait(guard, [&] { return deleted; });
        }
        m_thread.quit();
        m_thread.wait();
        m_serverPort->close();
        m_server.reset();
    }

    void secondRequestWaitsForTheFirstRelease()
    {
        std::atomic<int> firstIn{0}, secondIn{0};
        auto release = std::make_shared<std::atomic<bool>>(false);
        for (std::atomic<int> *in : {&firstIn, &secondIn}) {
            onWorker([this, in, release] {
                std::function<QCoro::Task<void>()> work = [in, release]() -> QCoro::Task<void> {
                    in->store(1);
                    while (!release->load())
                        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
                };
                m_worker->lock->lock<void>(std::move(work));
            });
        }
        QTRY_COMPARE(firstIn.load(), 1);
        QTRY_COMPARE(m_acquired, (QList<qint64>{0, 1}));
        QTest::qWait(20);
        QCOMPARE(secondIn.load(), 0);
        QVERIFY(m_crud.isLocked());
        release->store(true);
        QTRY_COMPARE(secondIn.load(), 1);
        QTRY_VERIFY(!m_crud.isLocked());
        QVERIFY(!m_sync.isLocked());
    }

    void closingFreesWhatTheWorkerHeld()
    {
        // The worker's work outlasts the close; it ends only when the test
        // is done with it, so no coroutine is left suspended at the end.
        auto holding = std::make_shared<std::atomic<bool>>(false);
        auto finish = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        onWorker([this, holding, finish, finished] {
            std::function<QCoro::Task<void>()> work = [holding, finish]() -> QCoro::Task<void> {
                holding->store(true);
                while (!finish->load())
                    co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            };
            detachTask(QStringLiteral("worker holds crud"),
                       [](RemoteMutex *lock, std::function<QCoro::Task<void>()> work,
                          std::shared_ptr<std::atomic<bool>> finished) -> QCoro::Task<void> {
                           co_await lock->lock<void>(std::move(work));
                           finished->store(true);
                       }(m_worker->lock.get(), std::move(work), finished));
        });
        QTRY_VERIFY(holding->load());
        QVERIFY(m_crud.isLocked());
        QCOMPARE(m_server->heldCount(), 1);
        m_server->close();
        QTRY_VERIFY(!m_crud.isLocked());
        // A request after the close takes the lock and lets go at once.
        m_server->acquire(QStringLiteral("crud"), 99);
        QTRY_VERIFY(!m_crud.isLocked());
        QCOMPARE(m_server->heldCount(), 0);
        finish->store(true);
        QTRY_VERIFY(finished->load());
    }

    void closingTheClientFailsAWaitingRequest()
    {
        bool blockerHolds = false;
        AsyncEvent release;
        std::function<QCoro::Task<void>(const LockContext &)> block = [&](const LockContext &) -> QCoro::Task<void> {
            blockerHolds = true;
            co_await release.wait();
        };
        auto blocker = m_crud.lock<void>(std::move(block));
        QVERIFY(blockerHolds);
        std::atomic<int> outcome{0}; // 1 ran, 2 failed
        onWorker([this, &outcome] {
            [](WorkerSide *w, std::atomic<int> *out) -> QCoro::Task<void> {
                try {
                    std::function<QCoro::Task<void>()> work = []() -> QCoro::Task<void> { co_return; };
                    auto locked = w->lock->lock<void>(std::move(work));
                    co_await std::move(locked);
                    out->store(1);
                } catch (const AbortedException &) {
                    out->store(2);
                }
            }(m_worker, &outcome);
        });
        QTRY_COMPARE(m_acquired.size(), 1);
        onWorker([this] { m_worker->client->close(); });
        QTRY_COMPARE(outcome.load(), 2);
        release.set();
        runTask(std::move(blocker));
    }
};

QTEST_GUILESS_MAIN(TestRemoteLocks)
#include "tst_remotelocks.moc"
