/*
 * Asks what to do with local data awaiting import, then imports or discards it through the sync
 * service. watchPendingLocalImport starts an offer for data already pending and for later reports;
 * a process-wide flag keeps a second question from opening beside the first.
 */
#include "localdataoffer.h"

#include "account/accountswitch.h"
#include "account/powersyncservice.h"
#include "core/coro.h"
#include "shell/dialogs.h"
#include "shell/pendingstartupwork.h"
#include "shell/providers.h"

#include <optional>

namespace {
const QString kImportLocalDataDialog = QStringLiteral("ImportLocalDataDialog.qml");

// Only one dialog at a time, process-wide.
bool g_offerRunning = false;

// Any other answer, including the invalid value of a dismissed dialog, gives nullopt, and the data
// is left alone.
std::optional<ImportLocalDataChoice> choiceOf(const QVariant &answer)
{
    if (answer.toString() == QLatin1String("import"))
        return ImportLocalDataChoice::import;
    if (answer.toString() == QLatin1String("discard"))
        return ImportLocalDataChoice::discard;
    return std::nullopt;
}
} // namespace

QCoro::Task<void> offerLocalDataMerge(ServiceContainer &container)
{
    if (g_offerRunning)
        co_return;
    // Set before the first wait, so a second report arriving during start-up returns at once
    // instead of queueing another dialog.
    g_offerRunning = true;
    auto startup = awaitPendingStartupWork();
    co_await std::move(startup);
    // Without an app root on show there is nobody to ask; the data stays pending.
    if (!Dialogs::instance()->hasHost()) {
        g_offerRunning = false;
        co_return;
    }
    std::optional<ImportLocalDataChoice> choice;
    try {
        auto asking = Dialogs::instance()->openAndWait(kImportLocalDataDialog, {}, true);
        choice = choiceOf(co_await std::move(asking));
    } catch (...) {
        g_offerRunning = false;
        throw;
    }
    // The flag covers the question only; it is already clear while the answer is carried out.
    g_offerRunning = false;
    if (!choice)
        co_return;
    // The shared_ptr lives in the coroutine frame and keeps the service alive while the calls
    // below, which take it by reference, are suspended.
    const std::shared_ptr<PowerSyncService> service = container.read(powerSyncServiceProvider);
    if (*choice == ImportLocalDataChoice::import) {
        auto importing = importPendingLocalData(*service);
        co_await std::move(importing);
    } else {
        auto discarding = discardPendingLocalData(*service);
        co_await std::move(discarding);
    }
}

void watchPendingLocalImport(ServiceContainer &container)
{
    const std::shared_ptr<PowerSyncService> service = container.read(powerSyncServiceProvider);
    // The service is also the context object, so the connection ends with it. The container is
    // captured by reference and must outlive that connection.
    QObject::connect(service.get(), &PowerSyncService::pendingLocalImportChanges, service.get(),
                     [&container](bool pending) {
                         if (pending)
                             detachTask(QStringLiteral("offerLocalDataMerge"), offerLocalDataMerge(container));
                     });
    // The signal only tells of reports made after connecting; data that was pending before is
    // picked up here.
    if (service->pendingLocalImport())
        detachTask(QStringLiteral("offerLocalDataMerge"), offerLocalDataMerge(container));
}
