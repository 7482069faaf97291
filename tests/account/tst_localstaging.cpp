// The local staging store on a real database file with the sync core: the
// copy of an account's library at sign-out and its snapshot, what the
// comparison finds after offline edits, the id-list routines, the two merge
// modes inside their transaction, and the sort-order normalisation.

#include "account/localstaging.h"
#include "account/sortnormalization.h"
#include "account/stagingmerge.h"
#include "core/log.h"
#include "stagingfixture.h"

using namespace staging;
using rowmaps::RowMap;
using rowmaps::SortPlacementItem;

namespace {

// QSet has no defined iteration order, so sets are compared as sorted lists.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// Items differ only in id and sort; the other fields are the same for each, so they can't
// influence the order under test.
SortPlacementItem item(const QString &id, double sort) { return {id, std::nullopt, sort, rowmaps::epochUtc()}; }

// A row as the account holds it, with the columns of prompts and categories together. Callers vary
// the id, the origin id and the update time, which decide matching and precedence; a null
// deleted_at means the row is live.
RowMap accountRow(const QString &id, const QString &origin, const QString &updated, const QVariant &deleted = {})
{
    return {{"id", id},
            {"user_id", "acct"},
            {"origin_id", origin},
            {"category_id", "c1"},
            {"title", "account"},
            {"prompt", "body"},
            {"name", "account"},
            {"color", 1},
            {"icon", 2},
            {"created_at", "2025-01-01T00:00:00.000Z"},
            {"updated_at", updated},
            {"deleted_at", deleted},
            {"sort_order", 5.0},
            {"last_modified_by", "other"}};
}

// Log lines pile up over the whole run, so a test that looks for one clears the list before the
// call it checks.
QStringList g_lines;

} // namespace

// Follows a library from the account tables into the staged "_local" tables and back.
// snapshotLocalStaging makes the copy and its snapshot, the comparison turns later edits into a
// delta, and the two merge routines write staged rows into the account inside a transaction, where
// sort orders can then be normalised. Each test has its own fixture and reads the outcome from the
// tables, the ps_crud upload queue and the captured log. Staged rows belong to the device id,
// account rows to "acct".
class TestLocalStaging final : public QObject {
    Q_OBJECT

    // An account library of one category and two prompts, copied to the
    // staged rows with its snapshot; nothing is queued for upload.
    void copyAccount(StagingFixture &f)
    {
        f.category("prompt_categories", "acct", {"c1", "c1"});
        f.prompt("prompt_entries", "acct", {"p1", "p1", "2025-01-02T00:00:00.000Z", 1});
        f.prompt("prompt_entries", "acct", {"p2", "p2", "2025-01-03T00:00:00.000Z", 2});
        // Another user's prompt in the same table, which the copy must leave out.
        f.prompt("prompt_entries", "other", {"x1", "x1"});
        // Writing account rows queues them for upload, and queued rows count as changed in the
        // comparison. Without this line p1 and p2 would look edited from the start.
        f.exec("DELETE FROM ps_crud");
        runTask(snapshotLocalStaging(*f.db, *f.prefs, "acct"));
    }

private slots:
    void initTestCase()
    {
        // Installed once, before the first test, so that the log of every test is captured.
        logging::onRecord([](const logging::LogRecord &r) { g_lines << logging::formatLogRecord(r); });
    }

    void theCopyKeepsEverythingButTheOwner()
    {
        StagingFixture f;
        f.prompt("prompt_entries_local", f.deviceId, {"old", "old"}); // replaced by the copy
        copyAccount(f);
        // Neither the earlier staged row "old" nor the other user's "x1" is there: the copy
        // replaces what was staged and takes one account only.
        QCOMPARE(f.column("SELECT id FROM prompt_entries_local WHERE user_id = ? ORDER BY id", {f.deviceId}),
                 (QStringList{"p1", "p2"}));
        // Update time, sort order and last editor come over as they were. A fresh time or this
        // device as editor would make an untouched row look edited later.
        QCOMPARE(f.text("SELECT updated_at || '/' || sort_order || '/' || last_modified_by FROM prompt_entries_local "
                        "WHERE id = 'p2'"),
                 QString("2025-01-03T00:00:00.000Z/2.0/someone"));
        QCOMPARE(snapshotUserId(*f.prefs), QString("acct"));
        QCOMPARE(readSnapshotPrompts(*f.prefs).size(), 2);
        QCOMPARE(readSnapshotPromptUpdatedAts(*f.prefs).value("p1"), QString("2025-01-02T00:00:00.000Z"));
        // The snapshot keeps origin ids as well, since a row deleted later can no longer supply
        // its own.
        QCOMPARE(readSnapshotCategoryOriginIds(*f.prefs).value("c1"), QString("c1"));
        QVERIFY(hasStagedRows(*f.db, f.deviceId));
        QCOMPARE(countStagedLocalRows(f.db->pool().reader(), f.deviceId).value("stagedPrompts").toLongLong(), 2);
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QString>("deletedUpdatedAt");
        QTest::newRow("unchanged") << QString() << QStringList{} << QStringList{} << QString();
        // This edit leaves updated_at alone and is still expected as a change, so the comparison
        // can't rest on the time.
        QTest::newRow("changed row") << "UPDATE prompt_entries_local SET title = 'new' WHERE id = 'p1'"
                                     << QStringList{"p1"} << QStringList{} << QString();
        // Writes the title the row already has. Content equal to the snapshot is no change, even
        // though the row was written.
        QTest::newRow("edited back") << "UPDATE prompt_entries_local SET title = 'text' WHERE id = 'p1'"
                                     << QStringList{} << QStringList{} << QString();
        // The expected time is the one p2 had when it was copied in copyAccount.
        QTest::newRow("deleted row") << "DELETE FROM prompt_entries_local WHERE id = 'p2'" << QStringList{}
                                     << QStringList{"p2"} << "2025-01-03T00:00:00.000Z";
        // Takes user_id from p1 so that the row belongs to this device. An id the snapshot doesn't
        // know is reported as changed, as there is no separate list for new rows.
        QTest::newRow("new row")
            << "INSERT INTO prompt_entries_local (id, user_id, origin_id, title) SELECT 'p3', user_id, 'p3', 'n' "
               "FROM prompt_entries_local WHERE id = 'p1'"
            << QStringList{"p3"} << QStringList{} << QString();
    }
    void comparison()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, deleted);
        QFETCH(QString, deletedUpdatedAt);
        StagingFixture f;
        copyAccount(f);
        if (!edit.isEmpty())
            f.exec(edit);
        // Empty when there is no snapshot to compare with, as after copying an account without
        // rows; hence the check before it is used.
        const auto comparison = readStagingSnapshotComparison(*f.db, *f.prefs, f.deviceId);
        QVERIFY(comparison);
        QCOMPARE(comparison->userId, QString("acct"));
        QCOMPARE(sorted(comparison->delta.changedPrompts), changed);
        QCOMPARE(sorted(comparison->delta.deletedPrompts), deleted);
        QVERIFY(comparison->delta.changedCategories.isEmpty());
        // Either list alone is enough: the deleted row has no changed prompts and must still
        // report changes.
        QCOMPARE(comparison->delta.hasChanges(), !changed.isEmpty() || !deleted.isEmpty());
        if (!deleted.isEmpty()) {
            // The staged row is gone by now, so its time and origin id can only come from the
            // snapshot. The merge needs both to find the account's row and to judge which side is
            // newer.
            QCOMPARE(comparison->delta.deletedPromptUpdatedAts.value(deleted.front()), deletedUpdatedAt);
            QCOMPARE(comparison->delta.deletedPromptOriginIds.value(deleted.front()), deleted.front());
        }
    }

    void anEmptyAccountLeavesNothingStaged()
    {
        StagingFixture f;
        copyAccount(f);
        // The second copy is for a user without rows. It must clear the staged rows and the
        // snapshot of the first, or the old account's library would be taken for this one's.
        runTask(snapshotLocalStaging(*f.db, *f.prefs, "nobody"));
        QVERIFY(!hasStagedRows(*f.db, f.deviceId));
        QCOMPARE(snapshotUserId(*f.prefs), QString());
        QVERIFY(!readStagingSnapshotComparison(*f.db, *f.prefs, f.deviceId));
        // Looks at the key prefix rather than at known names, so a snapshot key that is added
        // later but not cleared is caught too.
        for (const QString &key : f.prefs->keys())
            QVERIFY2(!key.startsWith("local_staging_snapshot_"), qPrintable(key));
    }

    // Edits still waiting for upload exist only in the copy once the queue
    // is emptied: they must never look untouched.
    void queuedUploadsCountAsChanged()
    {
        StagingFixture f;
        f.prompt("prompt_entries", "acct", {"p1", "p1"});
        // Takes only p1 out of the queue; the prompt written next stays in it, so the two differ
        // in nothing but a pending upload.
        f.exec("DELETE FROM ps_crud");
        f.prompt("prompt_entries", "acct", {"queued", "queued"});
        g_lines.clear();
        runTask(snapshotLocalStaging(*f.db, *f.prefs, "acct"));
        QVERIFY(!g_lines.filter("WARNING").filter("Snapshot local staging keeps rows with queued uploads").isEmpty());
        const auto comparison = readStagingSnapshotComparison(*f.db, *f.prefs, f.deviceId);
        QVERIFY(comparison);
        // Nothing was edited after the copy, and still "queued" is reported while p1 is not.
        QCOMPARE(sorted(comparison->delta.changedPrompts), QStringList{"queued"});
    }

    void storedMapsReadSafely_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("a");
        // The null string becomes std::nullopt below, the case of a preference that was never
        // stored.
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("broken") << "{\"a\":" << 0 << QString();
        // Valid JSON, but not an object, so it yields an empty map like the broken text above.
        QTest::newRow("array") << "[\"a\"]" << 0 << QString();
        QTest::newRow("texts") << "{\"a\":\"x\",\"b\":\"y\"}" << 2 << "x";
        // Values that aren't strings keep their keys: the size stays 2 and null reads as the text
        // "null". Dropping them would lose an id from the snapshot.
        QTest::newRow("null and number") << "{\"a\":null,\"b\":3}" << 2 << "null";
    }
    void storedMapsReadSafely()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, a);
        // Tells a missing value from a stored text; the other rows all pass a text.
        const StringMap map = decodeStringMap(text.isNull() ? std::nullopt : std::optional<QString>(text));
        QCOMPARE(map.size(), size);
        QCOMPARE(map.value("a"), a);
    }

    void idListsStayWithinTheParameterLimit()
    {
        QStringList ids;
        // 1801 is two full chunks of 900 and one id over, which gives sizes 900, 900 and 1. The
        // zero padding makes text order equal to number order.
        for (int i = 0; i < 1801; ++i)
            ids << QStringLiteral("id%1").arg(i, 4, 10, QLatin1Char('0'));
        const auto chunks = chunkList(ids, kSqlIdChunk);
        QCOMPARE(chunks.size(), 3);
        QCOMPARE(chunks[0].size(), 900);
        QCOMPARE(chunks[2], QStringList{"id1800"});
        QVERIFY(chunkList(QStringList{}, 900).isEmpty());

        StagingFixture f;
        // One match lies in the first chunk and one is alone in the last, so the result is right
        // only if the finds of all chunks are joined.
        f.prompt("prompt_entries", "acct", {"id0005", "o"});
        f.prompt("prompt_entries", "acct", {"id1800", "o"});
        const QSet<QString> found = selectExistingIds(f.db->pool().reader(), "prompt_entries", ids);
        QCOMPARE(sorted(found), (QStringList{"id0005", "id1800"}));
        QVERIFY(selectExistingIds(f.db->pool().reader(), "prompt_entries", {}).isEmpty());
    }

    void sortNormalisation_data()
    {
        QTest::addColumn<QList<double>>("remoteSorts");   // downloaded rows r0, r1, …
        QTest::addColumn<QList<double>>("fallbackSorts"); // known from the backend only
        QTest::addColumn<QList<double>>("localSorts");    // merged rows l0, l1, …
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<double>>("expectedLocal");
        QTest::addColumn<QList<double>>("expectedRemote");
        // By their sorts 5, 3, 9 the rows stand as l1, l0, l2 and are numbered 0, 1, 2 in that
        // order, so l0 gets 1, l1 gets 0 and l2 gets 2.
        QTest::newRow("empty account") << QList<double>{} << QList<double>{} << QList<double>{5, 3, 9}
                                       << "compactLocalThenRemote" << QList<double>{1, 0, 2} << QList<double>{};
        // The merged rows come first and take 0 and 1. The downloaded ones follow in their own
        // order: r1 with 4 gets 2, r0 with 10 gets 3.
        QTest::newRow("compact with downloaded rows")
            << QList<double>{10, 4} << QList<double>{} << QList<double>{-2, -1} << "compactLocalThenRemote"
            << QList<double>{0, 1} << QList<double>{3, 2};
        // Rows not on this device can't be renumbered, so the merged ones go below the lowest of
        // them: 7 minus two rows gives 5 and 6.
        QTest::newRow("in front of rows not downloaded yet")
            << QList<double>{} << QList<double>{7, 8} << QList<double>{0, 1} << "preserveRemoteContext"
            << QList<double>{5, 6} << QList<double>{};
        // The fallback's 9 is a row not downloaded yet, which is enough to select this mode. The
        // lowest remaining sort is 3, so the two merged rows get 1 and 2, and r0 and r1 are not
        // touched.
        QTest::newRow("downloaded rows keep theirs")
            << QList<double>{3, 4} << QList<double>{3, 4, 9} << QList<double>{3, 4} << "preserveRemoteContext"
            << QList<double>{1, 2} << QList<double>{3, 4};
    }
    void sortNormalisation()
    {
        QFETCH(QList<double>, remoteSorts);
        QFETCH(QList<double>, fallbackSorts);
        QFETCH(QList<double>, localSorts);
        QFETCH(QString, mode);
        QFETCH(QList<double>, expectedLocal);
        QFETCH(QList<double>, expectedRemote);
        StagingFixture f;
        QSet<QString> localIds;
        QList<SortPlacementItem> fallback;
        for (int i = 0; i < remoteSorts.size(); ++i)
            f.prompt("prompt_entries", "acct", {QStringLiteral("r%1").arg(i), "o", {}, remoteSorts[i]});
        // The first fallback items are the downloaded rows, the rest are not
        // downloaded yet.
        for (int i = 0; i < fallbackSorts.size(); ++i)
            fallback << item(i < remoteSorts.size() ? QStringLiteral("r%1").arg(i) : QStringLiteral("f%1").arg(i),
                             fallbackSorts[i]);
        // Merged rows stand in the account's table like the downloaded ones; only localIds tells
        // the two apart.
        for (int i = 0; i < localSorts.size(); ++i) {
            f.prompt("prompt_entries", "acct", {QStringLiteral("l%1").arg(i), "o", {}, localSorts[i]});
            localIds << QStringLiteral("l%1").arg(i);
        }
        // Empties the queue of the setup's own writes, so that the count at the end holds the
        // normalisation's writes alone.
        f.exec("DELETE FROM ps_crud");
        g_lines.clear();
        f.write([&](SqliteConnection &tx) {
            normalizeSortOrders(tx, "dev", localIds, "2026-01-01T00:00:00.000Z", fallback, "prompt_entries", "acct");
        });
        // Both filters apply to the same log line, so the mode checked is that of a completed
        // normalisation.
        QVERIFY(!g_lines.filter("Normalized sort_order complete: ").filter("mode: " + mode).isEmpty());
        // A sort order that can't be read as a number becomes -999, a value no data row expects,
        // and so shows up as a mismatch.
        const auto sortOf = [&](const QString &id) {
            return f.db->pool()
                .readOne("SELECT sort_order FROM prompt_entries WHERE id = ?", {id})
                ->at(0)
                .toReal()
                .value_or(-999);
        };
        for (int i = 0; i < expectedLocal.size(); ++i)
            QCOMPARE(sortOf(QStringLiteral("l%1").arg(i)), expectedLocal[i]);
        for (int i = 0; i < expectedRemote.size(); ++i)
            QCOMPARE(sortOf(QStringLiteral("r%1").arg(i)), expectedRemote[i]);
        // Rows already in place are not written (nor queued for upload).
        int moved = 0;
        // Counts the rows whose sort had to change. In the compact case with downloaded rows all
        // four move (-2, -1, 10 and 4 become 0, 1, 3 and 2), so four uploads are expected; where
        // the downloaded rows keep theirs, only the two merged ones count.
        for (int i = 0; i < localSorts.size(); ++i)
            moved += localSorts[i] != expectedLocal[i];
        for (int i = 0; i < expectedRemote.size(); ++i)
            moved += remoteSorts[i] != expectedRemote[i];
        QCOMPARE(f.db->uploadQueueStats().count, moved);
    }

    void nearlyRightSortOrdersAreLeftAlone()
    {
        StagingFixture f;
        // The target for l0 is 0 and it is off by 0.00000005, which must pass as equal. An exact
        // comparison would write the row and queue an upload for nothing.
        f.prompt("prompt_entries", "acct", {"l0", "o", {}, 0.00000005});
        f.prompt("prompt_entries", "acct", {"l1", "o", {}, 1});
        // Shares the value 1 with l1. The merged rows l0 and l1 take places 0 and 1, which leaves
        // 2 for r0.
        f.prompt("prompt_entries", "acct", {"r0", "o", {}, 1});
        f.exec("DELETE FROM ps_crud");
        g_lines.clear();
        f.write([&](SqliteConnection &tx) {
            normalizeSortOrders(tx, "dev", {"l0", "l1"}, "2026-01-01T00:00:00.000Z", {}, "prompt_entries", "acct");
        });
        // Only r0 moves (to 2); the duplicate 1 is reported before, not after.
        QCOMPARE(f.db->uploadQueueStats().count, 1);
        QCOMPARE(g_lines.filter("Duplicate sort_order groups detected: ").size(), 1);
        // Together with the single line above, this shows that the duplicate was seen before the
        // rows were moved.
        QVERIFY(!g_lines.filter("stage: before normalization").isEmpty());
    }

    // Same account after offline edits: a newer local edit wins, a stale one
    // does not, a row deleted offline becomes a soft delete in the account,
    // and an item the account holds under another id is written under it.
    void sameUserMergeAppliesTheDelta()
    {
        StagingFixture f;
        // All three staged rows carry 2025-02-01, so the account rows' times below decide:
        // "edited" is older there, "stale" is newer.
        for (const QString id : {"edited", "stale", "remapped-local"})
            f.prompt("prompt_entries_local", f.deviceId,
                     {id, id == QString("remapped-local") ? "shared" : id, "2025-02-01T00:00:00.000Z", 0});
        SameUserMergeContext remote;
        // The account's rows are given only through this context; its tables on the device are
        // still empty. What the merge needs of them, even for the soft delete, has to come from
        // here.
        remote.remotePromptsById.insert("edited", accountRow("edited", "edited", "2025-01-15T00:00:00.000Z"));
        remote.remotePromptsById.insert("stale", accountRow("stale", "stale", "2025-03-01T00:00:00.000Z"));
        remote.remotePromptsById.insert("gone", accountRow("gone", "gone", "2025-01-01T00:00:00.000Z"));
        // Entered by origin id only. The lookup by id finds nothing for "remapped-local", and the
        // shared origin id leads to the account's id.
        remote.remotePromptsByOrigin.insert("shared",
                                            accountRow("remapped-account", "shared", "2025-01-01T00:00:00.000Z"));
        remote.remotePromptSortItems = {item("edited", 5), item("stale", 5), item("gone", 5),
                                        item("remapped-account", 5)};
        rowmaps::StagingDelta delta;
        delta.changedPrompts = {"edited", "stale", "remapped-local"};
        delta.deletedPrompts = {"gone"};
        // The deletion started from the version of 01-10 and the account's row is of 01-01, so
        // nothing newer in the account speaks against it.
        delta.deletedPromptUpdatedAts.insert("gone", "2025-01-10T00:00:00.000Z");
        remote.deletedPrompts = delta.deletedPromptUpdatedAts;

        StagingMergeResult result;
        // The merge runs on the connection of an open transaction, and its result is carried out
        // through the captured variable.
        f.write([&](SqliteConnection &tx) {
            result = mergeLocalStagingSameUser(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", delta, remote);
        });
        QVERIFY(result.preserveIds);
        // Ids as the account has them, not as they were staged. The soft-deleted row is not among
        // them, nor is the stale one, which was not written.
        QCOMPARE(sorted(result.promptIds), (QStringList{"edited", "remapped-account"}));
        // "stale" is absent altogether: the merge doesn't write the account's own newer version to
        // the device either.
        QCOMPARE(f.column("SELECT id FROM prompt_entries ORDER BY id"),
                 (QStringList{"edited", "gone", "remapped-account"}));
        // Stamped with the merge's time, so that the backend takes it over its
        // unchanged row.
        QCOMPARE(f.text("SELECT deleted_at || '/' || updated_at FROM prompt_entries WHERE id = 'gone'"),
                 QString("2026-01-01T00:00:00.000Z/2026-01-01T00:00:00.000Z"));
        QCOMPARE(f.text("SELECT last_modified_by FROM prompt_entries WHERE id = 'gone'"), f.deviceId);
        // An applied edit keeps the time at which it was made, unlike the deletion, which has no
        // staged row to take a time from.
        QCOMPARE(f.text("SELECT updated_at FROM prompt_entries WHERE id = 'edited'"),
                 QString("2025-02-01T00:00:00.000Z"));
    }

    // A first sign-in: an origin-id match takes the account's id; every
    // other row gets a fresh id with its origin id kept, since its own may
    // be another account's on the server. A row in the trash goes into the
    // account's trash, unless the account holds the item: then the
    // account's version stands.
    void importGivesUnmatchedRowsFreshIds()
    {
        StagingFixture f;
        f.category("prompt_categories_local", f.deviceId, {"cat", "cat", "2025-02-01T00:00:00.000Z", 0});
        f.prompt("prompt_entries_local", f.deviceId, {"free", "free", "2025-02-01T00:00:00.000Z", 0, {}, {}, "cat"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"matched", "m-origin", "2025-02-01T00:00:00.000Z", 2, {}, {}, "cat"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"trashed", "trashed", "2025-02-01T00:00:00.000Z", 3, "2025-02-02T00:00:00.000Z", {}, "cat"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"trashed-held", "th-origin", "2025-02-01T00:00:00.000Z", 4, "2025-02-02T00:00:00.000Z", {}, "cat"});
        CrossUserImportContext remote;
        // Two origin ids the account already holds, one matching a live staged prompt and one
        // matching a trashed one.
        remote.remotePromptsByOrigin.insert("m-origin", accountRow("acct-m", "m-origin", "2025-01-01T00:00:00.000Z"));
        remote.remotePromptsByOrigin.insert("th-origin",
                                            accountRow("acct-th", "th-origin", "2025-01-01T00:00:00.000Z"));
        // "acct-other" is known by its place alone. The 10 belongs to "acct-m", which this import
        // writes itself, so 15 is the lowest sort the merged rows must stay below.
        remote.remotePromptSortItems = {item("acct-m", 10), item("acct-th", 15), item("acct-other", 20)};

        StagingMergeResult result;
        g_lines.clear();
        f.write([&](SqliteConnection &tx) {
            result = importLocalStagingAcrossUsers(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", remote);
        });
        // Set for the merge into the same account, not for an import, where staged ids may change.
        QVERIFY(!result.preserveIds);
        const QString category = f.text("SELECT id FROM prompt_categories WHERE origin_id = 'cat'");
        // A fresh id is 36 characters long, the length of a hyphenated UUID, and must not be the
        // staged one.
        QVERIFY2(category != "cat" && category.size() == 36, qPrintable(category));
        QCOMPARE(sorted(result.categoryIds), QStringList{category});
        const QString free = f.text("SELECT id FROM prompt_entries WHERE origin_id = 'free'");
        const QString trashed = f.text("SELECT id FROM prompt_entries WHERE origin_id = 'trashed'");
        QVERIFY2(free != "free" && free.size() == 36, qPrintable(free));
        QVERIFY2(trashed != "trashed" && trashed.size() == 36, qPrintable(trashed));
        // The trashed row is written and listed under its fresh id; "trashed-held" is missing
        // because the account's version stands.
        QCOMPARE(sorted(result.promptIds), sorted({free, trashed, "acct-m"}));
        // The prompt was staged with category "cat" and must follow that category to its fresh id,
        // or it would point to a row that doesn't exist.
        QCOMPARE(f.text("SELECT user_id || '/' || category_id FROM prompt_entries WHERE id = ?", {free}),
                 "acct/" + category);
        QCOMPARE(f.text("SELECT deleted_at FROM prompt_entries WHERE id = ?", {trashed}),
                 QString("2025-02-02T00:00:00.000Z"));
        // The account's own row isn't on this device, so any row found here would be one the
        // import wrote by mistake.
        QCOMPARE(f.text("SELECT count(*) FROM prompt_entries WHERE origin_id = 'th-origin'"), QString("0"));
        // Every staged row is accounted for, so every one may leave.
        QCOMPARE(sorted(QSet<QString>(result.handledStagedPromptIds->cbegin(), result.handledStagedPromptIds->cend())),
                 (QStringList{"free", "matched", "trashed", "trashed-held"}));
        // Maps the staged id to the id it was written under, for a fresh id as well as for a
        // matched one.
        QCOMPARE(result.promptIdChanges.value("free"), free);
        QCOMPARE(result.promptIdChanges.value("matched"), QString("acct-m"));
        // The live rows in front of the account's remaining ones (15 and 20,
        // not downloaded), in the staged order.
        QCOMPARE(f.column("SELECT origin_id FROM prompt_entries WHERE deleted_at IS NULL ORDER BY sort_order"),
                 (QStringList{"free", "m-origin"}));
        QVERIFY(f.text("SELECT max(sort_order) < 15 FROM prompt_entries WHERE deleted_at IS NULL") == "1");
        // All three filters apply to one line. The one skipped row is "trashed-held"; no prompt
        // was dropped for want of a category.
        QVERIFY(!g_lines.filter("Merged local staging using origin_id matching: ")
                     .filter("skippedDeletedPromptCount: 1")
                     .filter("skippedOrphanPromptCount: 0")
                     .isEmpty());
    }

    // Prompts whose category row is missing, or that have none, are kept in
    // the default category: a live one of that name when there is one
    // (staged, or the account's), else a new one. Nothing staged is left
    // unwritten.
    void categorylessPromptsAreKept_data()
    {
        QTest::addColumn<QString>("promptCategory"); // the staged prompts' category_id
        QTest::addColumn<QString>("stagedGeneral");  // id of a staged "General", or none
        QTest::addColumn<QString>("accountGeneral"); // id of the account's "General", or none
        QTest::addColumn<QString>("expectedName");   // of the prompts' category after the import
        QTest::newRow("category row missing") << "gone"
                                              << ""
                                              << ""
                                              << "General";
        // The empty text is stored as NULL further down, so this is a prompt with no category, not
        // one with an unknown category.
        QTest::newRow("no category") << ""
                                     << ""
                                     << ""
                                     << "General";
        QTest::newRow("staged General") << "gone"
                                        << "gen"
                                        << ""
                                        << "General";
        QTest::newRow("account's General") << "gone"
                                           << ""
                                           << "acct-gen"
                                           << "General";
        // The category exists but has no origin id. It must still be found by its own id, so the
        // prompts stay in it and no default is needed.
        QTest::newRow("category without origin id") << "no-origin"
                                                    << ""
                                                    << ""
                                                    << "Kept";
        // A category in the trash is still the prompts' category: they stay with it and are not
        // moved to the default one.
        QTest::newRow("category in the trash") << "in-trash"
                                               << ""
                                               << ""
                                               << "Trashed";
    }
    void categorylessPromptsAreKept()
    {
        QFETCH(QString, promptCategory);
        QFETCH(QString, stagedGeneral);
        QFETCH(QString, accountGeneral);
        QFETCH(QString, expectedName);
        constexpr int kPrompts = 200;
        StagingFixture f;
        // This category and the trashed one below are staged for every data row, whether or not
        // the prompts use them.
        StagingFixture::Row noOrigin{"no-origin", "", "2025-02-01T00:00:00.000Z", 0};
        noOrigin.text = "Kept";
        f.category("prompt_categories_local", f.deviceId, noOrigin);
        StagingFixture::Row inTrash{"in-trash", "in-trash", "2025-02-01T00:00:00.000Z", 1, "2025-02-02T00:00:00.000Z"};
        inTrash.text = "Trashed";
        f.category("prompt_categories_local", f.deviceId, inTrash);
        if (!stagedGeneral.isEmpty()) {
            StagingFixture::Row general{stagedGeneral, stagedGeneral, "2025-02-01T00:00:00.000Z", 2};
            general.text = "General";
            f.category("prompt_categories_local", f.deviceId, general);
        }
        if (!accountGeneral.isEmpty()) {
            StagingFixture::Row general{accountGeneral, accountGeneral, "2025-01-01T00:00:00.000Z", 7};
            general.text = "General";
            f.category("prompt_categories", "acct", general);
        }
        // Inserts directly, so that category_id can be NULL, and puts all the rows into one
        // transaction.
        f.write([&](SqliteConnection &tx) {
            for (int i = 0; i < kPrompts; ++i)
                tx.execute("INSERT INTO prompt_entries_local (id, user_id, origin_id, category_id, title, prompt, "
                           "created_at, updated_at, sort_order) VALUES (?, ?, ?, ?, 't', 'b', "
                           "'2025-01-01T00:00:00.000Z', '2025-02-01T00:00:00.000Z', ?)",
                           {QStringLiteral("p%1").arg(i), f.deviceId, QStringLiteral("p%1").arg(i),
                            promptCategory.isEmpty() ? SqlValue() : SqlValue(promptCategory), i});
        });
        StagingMergeResult result;
        g_lines.clear();
        f.write([&](SqliteConnection &tx) {
            // With an empty context, the account's "General" can only be found in the category
            // table on this device.
            result = importLocalStagingAcrossUsers(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", {});
        });
        QCOMPARE(result.promptIds.size(), kPrompts);
        QCOMPARE(result.handledStagedPromptIds->size(), kPrompts);
        // Joins each prompt to its category, so a single name means that the prompts found with a
        // category all share the expected one.
        QCOMPARE(f.column("SELECT DISTINCT c.name FROM prompt_entries p JOIN prompt_categories c ON c.id = "
                          "p.category_id WHERE p.user_id = 'acct'"),
                 QStringList{expectedName});
        // One at most: a staged or account "General" must be reused, not doubled. Where the
        // prompts already have a category, none may be created.
        QCOMPARE(f.text("SELECT count(*) FROM prompt_categories WHERE name = 'General'"),
                 QString(expectedName == "General" ? "1" : "0"));
        if (!accountGeneral.isEmpty())
            QCOMPARE(f.text("SELECT DISTINCT category_id FROM prompt_entries"), accountGeneral);
        // Every staged category is written (or was the account's), none is left behind.
        QCOMPARE(result.handledStagedCategoryIds->size(), 2 + !stagedGeneral.isEmpty());
        // A category staged without an origin id takes its staged id as origin, so that it can be
        // matched later although its own id may change.
        QCOMPARE(f.text("SELECT origin_id FROM prompt_categories WHERE name = 'Kept'"), QString("no-origin"));
        QVERIFY(!g_lines.filter("skippedOrphanPromptCount: 0").isEmpty());
        const bool homeless = expectedName == "General";
        // One line for the whole batch of 200 prompts, and none when their category was found.
        QCOMPARE(g_lines.filter("Kept prompts without a category in the default category: ").size(), int(homeless));
    }

    // Back into the same account: a row the account holds neither on the
    // backend nor on this device (made or imported while signed out) gets a
    // fresh id; rows it holds keep theirs. Prompts follow a re-keyed
    // category.
    void sameUserMergeGivesUnknownRowsFreshIds()
    {
        StagingFixture f;
        f.category("prompt_categories_local", f.deviceId, {"new-cat", "new-cat", "2025-02-01T00:00:00.000Z"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"known", "known", "2025-02-01T00:00:00.000Z", 0, {}, {}, "new-cat"});
        // Staged like the other two; what sets it apart is the account row of the same id written
        // below.
        f.prompt("prompt_entries_local", f.deviceId,
                 {"on-device", "on-device", "2025-02-01T00:00:00.000Z", 1, {}, {}, "new-cat"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"from-file", "from-file", "2025-02-01T00:00:00.000Z", 2, {}, {}, "new-cat"});
        // Known on this device only and not in the context, so the merge has to look in both
        // places before it gives out a fresh id.
        f.prompt("prompt_entries", "acct", {"on-device", "on-device", "2025-01-01T00:00:00.000Z"});
        SameUserMergeContext remote;
        remote.remotePromptsById.insert("known", accountRow("known", "known", "2025-01-15T00:00:00.000Z"));

        StagingMergeResult result;
        g_lines.clear();
        f.write([&](SqliteConnection &tx) {
            // Without a delta there is no list of edits to go by, and all three staged prompts are
            // merged.
            result =
                mergeLocalStagingSameUser(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", std::nullopt, remote);
        });
        const QString category = f.text("SELECT id FROM prompt_categories WHERE origin_id = 'new-cat'");
        QVERIFY2(category != "new-cat" && category.size() == 36, qPrintable(category));
        const QString fromFile = f.text("SELECT id FROM prompt_entries WHERE origin_id = 'from-file'");
        QVERIFY2(fromFile != "from-file" && fromFile.size() == 36, qPrintable(fromFile));
        // Rows that kept their id still have it equal to their origin id, so this query finds
        // exactly the ones not re-keyed.
        QCOMPARE(f.column("SELECT origin_id FROM prompt_entries WHERE id = origin_id ORDER BY id"),
                 (QStringList{"known", "on-device"}));
        QCOMPARE(f.column("SELECT DISTINCT category_id FROM prompt_entries"), QStringList{category});
        // Only the re-keyed prompt is listed here; kept ids leave no entry.
        QCOMPARE(result.promptIdChanges, (QHash<QString, QString>{{"from-file", fromFile}}));
        // The count is of prompts alone: the category got a fresh id as well, yet the number is 1.
        QVERIFY(!g_lines.filter("Resolved same-user prompt merge ids: ").filter("freshIdCount: 1").isEmpty());
    }

    // A staged category matched by origin id to the account's category:
    // written over it only when newer; its prompts follow the account's
    // category either way.
    void importMatchesByOriginId_data()
    {
        QTest::addColumn<QString>("accountUpdated");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("account newer") << "2025-03-01T00:00:00.000Z"
                                       << "account";
        // On equal times the account's version stands; the staged row has to be strictly newer to
        // replace it.
        QTest::newRow("equal times") << "2025-02-01T00:00:00.000Z"
                                     << "account";
        // "text" is the name the fixture gives the staged category, so it shows that the staged
        // row was written over the account's.
        QTest::newRow("staged newer") << "2025-01-15T00:00:00.000Z"
                                      << "text";
    }
    void importMatchesByOriginId()
    {
        QFETCH(QString, accountUpdated);
        QFETCH(QString, expectedName);
        StagingFixture f;
        // Shares the origin id "o" with the account's category but not its id, so only the origin
        // id can match them.
        f.category("prompt_categories_local", f.deviceId, {"staged-cat", "o", "2025-02-01T00:00:00.000Z"});
        f.prompt("prompt_entries_local", f.deviceId,
                 {"p", "p", "2025-02-01T00:00:00.000Z", 0, {}, "2025-01-01T00:00:00.000Z", "staged-cat"});
        StagingFixture::Row account{"account-cat", "o", accountUpdated};
        account.text = "account";
        f.category("prompt_categories", "acct", account);
        f.write([&](SqliteConnection &tx) {
            // The context is empty, so the match must come from the account's category table on
            // this device.
            importLocalStagingAcrossUsers(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", {});
        });
        // One row under the account's id: the staged category was merged into it, not added beside
        // it.
        QCOMPARE(f.column("SELECT id FROM prompt_categories"), QStringList{"account-cat"});
        QCOMPARE(f.text("SELECT name FROM prompt_categories"), expectedName);
        QCOMPARE(f.text("SELECT category_id FROM prompt_entries WHERE origin_id = 'p'"), QString("account-cat"));
    }

    void aTrashedAccountRowIsRestoredByANewerLocalRow()
    {
        StagingFixture f;
        // Live and of March, against an account row trashed in February. The newer side wins, and
        // here that means clearing deleted_at.
        f.category("prompt_categories_local", f.deviceId, {"local", "o", "2025-03-01T00:00:00.000Z"});
        f.category("prompt_categories", "acct",
                   {"acct-row", "o", "2025-02-01T00:00:00.000Z", 0, "2025-02-01T00:00:00.000Z"});
        CrossUserImportContext remote;
        f.write([&](SqliteConnection &tx) {
            importLocalStagingAcrossUsers(tx, f.deviceId, "acct", "2026-01-01T00:00:00.000Z", remote);
        });
        // The coalesce is needed because joining NULL to text gives NULL in SQL. The restored row
        // carries the merge's time, not the staged row's March date.
        QCOMPARE(f.text("SELECT coalesce(deleted_at, 'live') || '/' || updated_at FROM prompt_categories WHERE id = "
                        "'acct-row'"),
                 QString("live/2026-01-01T00:00:00.000Z"));
    }
};

QTEST_GUILESS_MAIN(TestLocalStaging)
#include "tst_localstaging.moc"
