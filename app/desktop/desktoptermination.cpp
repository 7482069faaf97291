/*
 * Ends the desktop app in stages: sync is disconnected under a time limit, the host is asked to
 * end the process, and the services are released last. A quit runs from quitApp through
 * terminateDesktopApp to finishWithin, and falls back to leaving the event loop when there is no
 * container or an exception gets out. releaseAppServices is a separate entry that blocks on the
 * same finishWithin before the container goes. A process-wide flag keeps a second termination from
 * starting while one runs.
 */
#include "desktop/desktoptermination.h"

#include "account/powersyncservice.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "shell/appcontext.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"
#include "shell/windowchannel.h"
#include "sync/closedfileseal.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

namespace {

const logging::Logger &syncLog() { return logging::logger(QStringLiteral("PowerSyncService")); }
const logging::Logger &trayLog() { return logging::logger(QStringLiteral("TrayHelper")); }

// Stays set once the host has accepted; only a failed handshake clears it.
bool g_terminationRequested = false;

// Held through a shared_ptr by the runner, the timer and the waiter, because the task or the timer
// can outlive the call that made them. Both of them set the event; `finished` tells which one came
// first.
struct Race {
    AsyncEvent done;
    bool finished = false;
};

QCoro::Task<void> runInto(std::shared_ptr<Race> race, QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        syncLog().warning(what, describeCurrentException());
    }
    // Must come before set(): a waiter resumed by the event reads this flag to tell an answer from
    // a timeout.
    race->finished = true;
    race->done.set();
}

} // namespace

QCoro::Task<bool> finishWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, QString what)
{
    auto race = std::make_shared<Race>();
    detachTask(what, runInto(race, std::move(task), what));
    // A task that ended without suspending has already set the flag, so it needs neither timer nor
    // wait.
    if (!race->finished) {
        QTimer::singleShot(limit, [race] { race->done.set(); });
        co_await race->done.wait();
    }
    // With a limit of 2000 ms, a task that ends after 1500 ms gives true and one still running at
    // 2000 ms gives false. Nothing here cancels the late task; it goes on detached.
    if (!race->finished)
        syncLog().warning(what, QStringLiteral("no answer within %1 ms").arg(limit.count()));
    co_return copyOf(race->finished);
}

bool terminationRequested() { return g_terminationRequested; }

QCoro::Task<bool> terminateDesktopApp(PowerSyncService &service, WindowChannel &channel)
{
    if (g_terminationRequested)
        co_return false;
    g_terminationRequested = true;
    syncLog().info(QStringLiteral("Desktop termination requested; disconnecting PowerSync before exit"));
    auto disconnecting =
        finishWithin(service.disconnectSync(), kDisconnectLimit,
                     QStringLiteral("Failed to disconnect PowerSync during desktop termination"));
    // The result is ignored on purpose of the flow: a failed or late disconnect is logged, and the
    // handshake follows all the same.
    co_await std::move(disconnecting);
    // The host in this process answers at once; its answer decides the handshake.
    const ChannelReply reply = channel.invokeMethod(QStringLiteral("terminateApp"));
    const bool ended = reply.isSuccess() && reply.value.toBool();
    if (!ended) {
        syncLog().warning(QStringLiteral("Failed to complete desktop termination handshake"),
                          reply.isSuccess() ? QStringLiteral("the host refused") : QStringLiteral("not implemented"));
        g_terminationRequested = false;
    }
    co_return ended;
}

QCoro::Task<void> quitApp(std::function<void()> removeTray)
{
    // Means that terminateDesktopApp returned, not that the host agreed. A refusal or a second
    // quit also sets it, so neither ends in the hard exit below.
    bool completed = false;
    try {
        if (AppContext::hasContainer()) {
            const std::shared_ptr<PowerSyncService> service = AppContext::container().read(powerSyncServiceProvider);
            auto terminating = terminateDesktopApp(*service, WindowChannel::instance());
            co_await std::move(terminating);
            completed = true;
        }
    } catch (...) {
        trayLog().warning(QStringLiteral("Graceful app termination failed, falling back to hard exit"),
                          describeCurrentException());
    }
    if (completed)
        co_return;
    if (removeTray)
        removeTray();
    QCoreApplication::exit(0);
}

bool releaseAppServices(std::unique_ptr<ServiceContainer> container, std::chrono::milliseconds limit)
{
    if (!container)
        return true;
    std::shared_ptr<PowerSyncService> service;
    try {
        service = container->read(powerSyncServiceProvider);
    } catch (const std::exception &) {
        // Start-up never made one: nothing syncs.
    }
    if (service) {
        // This function is no coroutine, so waitFor spins an event loop in which the timer and the
        // disconnect can make progress.
        const bool stopped = QCoro::waitFor(
            finishWithin(service->disconnectSync(), limit, QStringLiteral("Failed to stop the sync worker at exit")));
        // A disconnect that threw also counts as finished, so the client itself is asked whether a
        // connection is left.
        if (!stopped || service->client().hasActiveConnection()) {
            syncLog().warning(QStringLiteral("The sync worker is still running at exit; its database stays open"));
            (void)container.release();
            return false;
        }
    }
    // Copied out now, because the database can be gone after the two resets. The local reference
    // is dropped before the container, or it would keep the service alive past it.
    const QString databasePath = service ? service->database().path() : QString();
    service.reset();
    container.reset();
    // When nothing else held the library it is closed now, and a start that finds the file as it is need not
    // read all of it. Screens that still hold it leave that to whoever ends them (the host, after its window).
    if (!databasePath.isEmpty())
        closedfileseal::seal(databasePath);
    return true;
}
