/*
 * Decides, when the sync gate opens, whether local rows are dropped, merged into the account or
 * held back for the user's answer. The gate handler first empties the upload queue on a change of
 * account, then compares staged rows with their snapshot, and only then merges or sets the pending
 * flag. Import and discard later settle what was held back. The paths that settle the local data
 * end in completeSignIn, which records the account as the last one signed in; the next gate
 * opening is judged against that record.
 */
#include "accountswitch.h"

#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/sortnormalization.h"
#include "account/stagingmerge.h"
#include "account/useridentity.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"

#include <optional>

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

// Gives an empty string when nobody is signed in; the callers test for that before touching data.
QString signedInUserId()
{
    const auto user = currentAuthUser();
    return user ? user->id : QString();
}

// Deletions count as well: a delta with one deleted prompt and nothing else is a change, so the
// staged rows are kept.
bool hasChanges(const rowmaps::StagingDelta &d)
{
    return !d.changedCategories.isEmpty() || !d.changedPrompts.isEmpty() || !d.deletedCategories.isEmpty()
           || !d.deletedPrompts.isEmpty();
}

bool hasIds(const staging::StagingMergeResult &r) { return !r.categoryIds.isEmpty() || !r.promptIds.isEmpty(); }

// Clears the flag however the work it covers ends.
class StagingBusy {
public:
    explicit StagingBusy(PowerSyncService &service) : m_service(service) { m_service.setStagingBusy(true); }
    ~StagingBusy() { m_service.setStagingBusy(false); }
    // Not copyable, because the destructor of a copy would clear the flag while the original's
    // work still runs.
    StagingBusy(const StagingBusy &) = delete;
    StagingBusy &operator=(const StagingBusy &) = delete;

private:
    PowerSyncService &m_service;
};

// Tells three endings apart: failed, succeeded with nothing staged (no result), and succeeded with
// a result. Callers test `failed` first, since a failure leaves `result` empty too.
struct MergeOutcome {
    bool failed = false;
    // None when nothing was staged.
    std::optional<staging::StagingMergeResult> result;
};

// A failure is logged with the user id and leaves everything as it was.
QCoro::Task<MergeOutcome> mergeLogged(PowerSyncService &service, bool preserveIds, QString userId,
                                      std::optional<rowmaps::StagingDelta> delta)
{
    // Lives in the coroutine frame, so the flag stays set across the await and is cleared on both
    // the success and the failure path.
    StagingBusy busy(service);
    MergeOutcome outcome;
    try {
        auto merging = staging::mergeLocalStaging(service.database(), service.preferences(), preserveIds, userId,
                                                  std::move(delta));
        outcome.result = co_await std::move(merging);
    } catch (...) {
        log().warning(QStringLiteral("Failed to merge local data for ") + maskId(userId), describeCurrentException());
        outcome.failed = true;
    }
    co_return outcome;
}

// The lists show the merged rows first only until the normalisation has
// placed them by sort order, whether it succeeded or not: from then on the
// sort orders alone order the lists, as on the account's other devices, and
// new items go where the setting for new items puts them. Ids of a later
// merge are left to that merge's own run.
QCoro::Task<void> normalizeThenReleaseMergedIds(PowerSyncService &service, QString userId,
                                                staging::StagingMergeResult result)
{
    auto normalize = staging::runPostSyncNormalization(service, userId, result);
    co_await std::move(normalize);
    // Both lists must still equal this run's own. If this run merged prompt 1 and a later merge
    // has since recorded prompt 2, the lists differ and the later ids stay.
    if (service.recentlyMergedCategoryIds() == result.categoryIds
        && service.recentlyMergedPromptIds() == result.promptIds)
        service.clearRecentlyMergedIds();
}

// After a merge that wrote rows: the sort orders are compacted once the
// account's rows have come down.
void scheduleNormalization(PowerSyncService &service, const QString &userId, const staging::StagingMergeResult &result)
{
    // Recorded before the early return, so a result without ids is passed on too, and before the
    // task starts, because the task compares its own result with these lists when it ends.
    service.setRecentlyMergedIds(result.categoryIds, result.promptIds);
    if (!hasIds(result))
        return;
    log().info(
        QStringLiteral("Scheduling post-sync sort_order normalization: ")
        + formatLogDetails({{QStringLiteral("userId"), maskId(userId)},
                            {QStringLiteral("preserveIds"), result.preserveIds},
                            {QStringLiteral("localCategoryCount"), result.categoryIds.size()},
                            {QStringLiteral("localPromptCount"), result.promptIds.size()},
                            {QStringLiteral("remoteOnlyCategorySortCount"), result.remoteOnlyCategorySortItems.size()},
                            {QStringLiteral("remoteOnlyPromptSortCount"), result.remoteOnlyPromptSortItems.size()}}));
    // Runs detached, so opening the gate does not wait for the normalisation. The task receives
    // its own copies of the id and the result, as the caller's outcome is gone by the time it
    // finishes.
    detachTask(QStringLiteral("PowerSyncService.postSyncNormalization"),
               normalizeThenReleaseMergedIds(service, userId, result));
}

// Call this only once the local data is settled. Saving the last signed-in id makes the next gate
// opening see the same user, so it no longer counts as a switch, and the pending offer ends here.
void completeSignIn(PowerSyncService &service, const QString &userId)
{
    staging::saveActiveUserId(service.preferences(), userId);
    staging::saveLastSignedInUserId(service.preferences(), userId);
    service.setPendingLocalImport(false);
}
} // namespace

QCoro::Task<void> clearPendingUploadsOnUserSwitch(PowerSyncService &service, QString fromUserId, QString toUserId)
{
    // Read before the delete, since the count is needed afterwards for the warning.
    const qint64 queued = service.database().uploadQueueStats().count;
    // ps_crud is the table in which PowerSync queues local writes for upload.
    auto clear = service.database().pool().writeTransaction(
        [](SqliteConnection &c) { c.execute(QStringLiteral("DELETE FROM ps_crud")); });
    co_await std::move(clear);
    const OrderedMap details{{QStringLiteral("fromUserId"), maskId(fromUserId)},
                             {QStringLiteral("toUserId"), maskId(toUserId)}};
    log().info(QStringLiteral("Cleared pending CRUD on user switch: ") + formatLogDetails(details));
    if (queued > 0) {
        // The queued changes cannot be sent for the new account; they live
        // on in the copy of the previous library in the local tables, which
        // counts as changed and is offered at the next sign-in.
        OrderedMap warning = details;
        warning.insert(QStringLiteral("pendingCrud"), queued);
        log().warning(QStringLiteral("Queued uploads of the previous account kept only in local staging: ")
                      + formatLogDetails(warning));
    }
}

// Three cases follow from the last id. With none saved and B signing in, staged rows are merged
// with preserveIds false. With A last and A again, they are merged with preserveIds true. With A
// last and B now, rows that differ from their snapshot wait for the user's answer.
QCoro::Task<bool> handleAccountSwitchOnGateOpen(PowerSyncService &service)
{
    const QString user = signedInUserId();
    if (user.isEmpty())
        co_return false;
    PreferencesService &prefs = service.preferences();
    SyncDatabase &db = service.database();
    const QString deviceId = service.deviceId();
    const QString last = staging::lastSignedInUserId(prefs);
    // An empty last id means no sign-in was recorded on this device, which is not a switch;
    // otherwise rows made before the first sign-in would be set aside and not merged.
    const bool switched = !last.isEmpty() && last != user;
    if (switched) {
        auto clear = clearPendingUploadsOnUserSwitch(service, last, user);
        co_await std::move(clear);
    }

    bool staged = staging::hasStagedRows(db, deviceId);
    std::optional<staging::StagingSnapshotComparison> comparison;
    if (staged) {
        comparison = staging::readStagingSnapshotComparison(db, prefs, deviceId);
        // Rows are discarded only when a comparison exists and shows no change. Without a
        // comparison nothing proves them unchanged, so they are kept.
        if (comparison && !hasChanges(comparison->delta)) {
            const QString from = comparison->userId;
            // The lambda borrows `from`, `user` and `deviceId` by reference. That holds because
            // the transaction is awaited within this block, while the coroutine frame keeps them
            // alive.
            auto discard = db.pool().writeTransaction([&](SqliteConnection &tx) {
                OrderedMap details{{QStringLiteral("fromUserId"), maskId(from)},
                                   {QStringLiteral("toUserId"), maskId(user)}};
                // Counted before the delete and in the same transaction, so the log tells what was
                // actually removed.
                const OrderedMap counts = staging::countStagedLocalRows(tx, deviceId);
                details.insert(QStringLiteral("stagedUserId"),
                               maskId(counts.value(QStringLiteral("stagedUserId")).toString()));
                details.insert(QStringLiteral("stagedPrompts"), counts.value(QStringLiteral("stagedPrompts")));
                details.insert(QStringLiteral("stagedCategories"), counts.value(QStringLiteral("stagedCategories")));
                staging::deleteLocalRowsOfUser(tx, deviceId);
                log().info(QStringLiteral("Discarded unchanged local staging snapshot: ") + formatLogDetails(details));
            });
            co_await std::move(discard);
            // Cleared only after the delete has gone through. If the transaction throws, the rows
            // and their snapshot stay together and can be compared again.
            staging::clearLocalStagingSnapshot(prefs);
            service.clearRecentlyMergedIds();
            // With the rows gone, even a change of account skips the pending branch below and goes
            // on to finish the sign-in.
            staged = false;
            comparison.reset();
        }
    } else if (!staging::snapshotUserId(prefs).isEmpty()) {
        // A snapshot without staged rows has nothing left to describe, and could otherwise be
        // compared with rows staged later.
        staging::clearLocalStagingSnapshot(prefs);
    }

    if (staged && switched) {
        // Only the active id is saved, not the last signed-in one. Until the user answers, the
        // rows are therefore still recognised as another account's at the next gate opening.
        staging::saveActiveUserId(prefs, user);
        OrderedMap details{{QStringLiteral("fromUserId"), maskId(last)}, {QStringLiteral("toUserId"), maskId(user)}};
        if (comparison) {
            details.insert(QStringLiteral("changedCategories"), comparison->delta.changedCategories.size());
            details.insert(QStringLiteral("changedPrompts"), comparison->delta.changedPrompts.size());
            details.insert(QStringLiteral("deletedCategories"), comparison->delta.deletedCategories.size());
            details.insert(QStringLiteral("deletedPrompts"), comparison->delta.deletedPrompts.size());
        }
        log().info(QStringLiteral("Local staging data detected for different user: ") + formatLogDetails(details));
        service.setPendingLocalImport(true);
        // The gate opens although the rows are unmerged: sync for the new account does not wait
        // for the answer.
        co_return true;
    }

    // True only when the same account returns.
    const bool preserveIds = !last.isEmpty() && last == user;
    std::optional<rowmaps::StagingDelta> delta;
    if (comparison)
        delta = comparison->delta;
    auto merging = mergeLogged(service, preserveIds, user, std::move(delta));
    const MergeOutcome outcome = co_await std::move(merging);
    // A failure closes the gate only when rows were staged. Returning before completeSignIn leaves
    // the saved ids untouched, so the next attempt reaches the same decision about preserveIds.
    if (outcome.failed && staged) {
        log().warning(QStringLiteral("Keeping sync disabled because local staging data could not be merged: ")
                      + formatLogDetails(
                          {{QStringLiteral("userId"), maskId(user)}, {QStringLiteral("preserveIds"), preserveIds}}));
        co_return false;
    }
    completeSignIn(service, user);
    if (outcome.result)
        scheduleNormalization(service, user, *outcome.result);
    co_return true;
}

QCoro::Task<void> importPendingLocalData(PowerSyncService &service)
{
    const QString user = signedInUserId();
    // Import also needs the user's sync flag, which discarding does not ask for.
    if (!service.pendingLocalImport() || !service.syncFlagForUser() || user.isEmpty())
        co_return;
    // The rows come from another account, so their ids are not preserved.
    auto merging = mergeLogged(service, false, user, std::nullopt);
    const MergeOutcome outcome = co_await std::move(merging);
    if (outcome.failed) {
        log().warning(QStringLiteral("Keeping pending local import after failed import attempt: ")
                      + formatLogDetails({{QStringLiteral("userId"), maskId(user)}}));
        // The pending flag is still set here, so the user can try the import again.
        co_return;
    }
    completeSignIn(service, user);
    if (outcome.result)
        scheduleNormalization(service, user, *outcome.result);
}

QCoro::Task<void> discardPendingLocalData(PowerSyncService &service)
{
    const QString user = signedInUserId();
    if (!service.pendingLocalImport() || user.isEmpty())
        co_return;
    {
        // The inner block ends the busy state before completeSignIn changes the pending flag.
        StagingBusy busy(service);
        try {
            const QString deviceId = service.deviceId();
            // The rows to remove are found by the device id, not by the signed-in user's id. The
            // lambda holds its own copy of it.
            auto remove = service.database().pool().writeTransaction(
                [deviceId](SqliteConnection &tx) { staging::deleteLocalRowsOfUser(tx, deviceId); });
            co_await std::move(remove);
            staging::clearLocalStagingSnapshot(service.preferences());
            service.clearRecentlyMergedIds();
            log().info(QStringLiteral("Discarded local staging data: ")
                       + formatLogDetails({{QStringLiteral("toUserId"), maskId(user)}}));
        } catch (...) {
            log().warning(QStringLiteral("Failed to discard local staging data"), describeCurrentException());
        }
    }
    completeSignIn(service, user);
}
