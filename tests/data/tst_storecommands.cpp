// The store commands against the real sync core: upserts with their sort
// order and sample rules, trash, restore and purge, category deletion,
// reordering and collapsed cards.

#include "data/promptpreferences.h"
#include "data/tablewrites.h"
#include "samples/samplecatalogue.h"
#include "storefixture.h"

using namespace db;

namespace {

// Cards closed (true) and opened (false), in order.
using Taps = QList<QPair<QString, bool>>;

// The fixed point in time from which the tests derive their stamps. The second argument marks it
// as UTC.
const DateTime kT0 = DateTime::fromMillis(1738324800000, true);

// The id also serves as origin id, so two categories made here count as two different items and
// not as copies of one.
model::PromptCategory category(const QString &id, const QString &name = QStringLiteral("New"))
{
    return {id, id, name, 0x445566, 983627, std::nullopt};
}

// Here too the origin id equals the id. Tests about copies of one item seed rows with a shared
// origin instead.
model::PromptEntry prompt(const QString &id, const QString &categoryId = QStringLiteral("c1"))
{
    return {id, id, QStringLiteral("Title ") + id, QStringLiteral("Body ") + id, categoryId, kT0, std::nullopt};
}

// The id is copied into the lambda, because callers often pass a literal whose temporary string
// does not outlive the call.
CategoriesProvider::Test categoryWithId(const QString &id)
{
    return [id](const model::PromptCategory &c) { return c.id == id; };
}

PromptsProvider::Test promptIn(const QStringList &ids)
{
    return [ids](const model::PromptEntry &p) { return ids.contains(p.id); };
}

} // namespace

// Each test works on a store of its own. The usual order is to seed rows, sign in if the test
// needs an account, and then call startProviders, after which the provider state can be read.
// Table helpers show what was written, while the provider's list may catch up later, hence the
// waits.
class TestStoreCommands final : public QObject {
    Q_OBJECT

    StoreFixture f;
    // Most tests run signed out and therefore on the local tables. Tests that sign in read the
    // synced tables by their own names.
    const QString kCategories = PromptCategoriesLocalTable::tableName();
    const QString kPrompts = PromptEntriesLocalTable::tableName();

    // This and the next two helpers read the row from the table, so they see a write even before
    // the provider's list has followed.
    double sortOrderOf(const QString &table, const QString &id)
    {
        return f.rowOf(table, id).value(u"sort_order").toReal().value();
    }
    QString textOf(const QString &table, const QString &id, const char *column)
    {
        return f.rowOf(table, id).value(QString::fromLatin1(column)).toText();
    }
    bool trashed(const QString &table, const QString &id) { return !f.rowOf(table, id).value(u"deleted_at").isNull(); }
    // Finds a prompt in the provider's list as a user would see it, with sample texts filled in.
    // It returns a reference into that list, so callers copy the prompt before a save can replace
    // the list. With no match there is nothing to refer to, and it throws.
    const model::PromptEntry &shown(const QString &id)
    {
        for (const auto &p : f.prompts->state().prompts)
            if (p.id == id)
                return p;
        throw AppException(QStringLiteral("not shown: ") + id);
    }

private slots:
    // QtTest calls init and cleanup around every data row, not just around every test function, so
    // rows cannot see each other's data.
    void init() { f.open(); }
    void cleanup() { f.close(); }

    void newItemsTakeTheNextSortOrder_data()
    {
        QTest::addColumn<QList<double>>("known");
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        // A new item on top takes the lowest known order minus one: 0 - 1 = -1, and the next one
        // -2.
        QTest::newRow("new on top") << QList<double>{0, 1, 2} << true << -1.0 << -2.0;
        // At the end it takes the highest known order plus one: 2 + 1 = 3, and then 4.
        QTest::newRow("new at the end") << QList<double>{0, 1, 2} << false << 3.0 << 4.0;
        // With nothing known the first item gets 0, whichever end is asked for; only the second
        // shows the direction.
        QTest::newRow("empty list, on top") << QList<double>{} << true << 0.0 << -1.0;
        QTest::newRow("empty list, at the end") << QList<double>{} << false << 0.0 << 1.0;
    }
    void newItemsTakeTheNextSortOrder()
    {
        QFETCH(QList<double>, known);
        QFETCH(bool, atTop);
        QFETCH(double, first);
        QFETCH(double, second);
        for (int i = 0; i < known.size(); ++i)
            f.seedCategory(true, f.deviceId(), QStringLiteral("k%1").arg(i), known[i]);
        f.startProviders();

        runTask(f.categories->upsertCategory(category("n1"), atTop));
        // The order is known as soon as the save is done. The second save counts on from it; if it
        // looked at the list alone, n1 and n2 could both get the same place.
        QCOMPARE(f.categories->knownSortOrderFor("n1"), std::optional<double>(first));
        // The second save comes before the list has caught up with the first.
        runTask(f.categories->upsertCategory(category("n2"), atTop));
        QCOMPARE(sortOrderOf(kCategories, "n1"), first);
        QCOMPARE(sortOrderOf(kCategories, "n2"), second);

        // A known item keeps its place, whatever atTop says.
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return categoryIds(s).contains("n2"); }));
        // A pending order is kept only until the list shows the item, and must then be gone, or it
        // would go on standing beside the real one.
        QVERIFY(f.categories->pendingSortOrders().isEmpty());
        // The opposite of atTop is passed on purpose: if the flag counted for a known item, n1
        // would move.
        runTask(f.categories->upsertCategory(category("n1", "Renamed"), !atTop));
        QCOMPARE(sortOrderOf(kCategories, "n1"), first);
        QCOMPARE(textOf(kCategories, "n1", "name"), QStringLiteral("Renamed"));
    }

    void batchesPlaceEveryItemInTurn_data()
    {
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<bool>("expand");
        QTest::addColumn<QList<double>>("expected");
        // The highest known order is 4, so a, b and c get 5, 6 and 7.
        QTest::newRow("at the end, collapsed") << false << false << QList<double>{5, 6, 7};
        // The lowest known order is 0, so a gets -1, b -2 and c -3. On top, the last item of a
        // batch ends up first.
        QTest::newRow("on top, expanded") << true << true << QList<double>{-1, -2, -3};
    }
    void batchesPlaceEveryItemInTurn()
    {
        QFETCH(bool, atTop);
        QFETCH(bool, expand);
        QFETCH(QList<double>, expected);
        f.seedPrompt(true, f.deviceId(), "low", 0);
        f.seedPrompt(true, f.deviceId(), "high", 4);
        f.startProviders();
        // A card that is collapsed beforehand shows whether the batch adds to the collapsed ids or
        // replaces them.
        runTask(f.prompts->setPromptCollapsed("high", true));

        runTask(f.prompts->upsertPrompts({prompt("a"), prompt("b"), prompt("c")}, atTop, expand));
        QCOMPARE(sortOrderOf(kPrompts, "a"), expected[0]);
        QCOMPARE(sortOrderOf(kPrompts, "b"), expected[1]);
        QCOMPARE(sortOrderOf(kPrompts, "c"), expected[2]);
        // New items are appended in batch order behind the id already there; expanded ones are not
        // recorded at all.
        const QStringList collapsed = expand ? QStringList{"high"} : QStringList{"high", "a", "b", "c"};
        QCOMPARE(f.prompts->collapsedPromptIds().toList(), collapsed);
        QTRY_COMPARE(f.prefs->getStringList("collapsed_prompt_ids").value_or(QStringList()), collapsed);

        // An item that already had a place gets a new one in a batch, and
        // keeps its collapsed state.
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 5; }));
        runTask(f.prompts->upsertPrompts({prompt("high")}, atTop, !expand));
        // Unlike a single save, a batch also places a known item anew: at the end 7 + 1 = 8, on
        // top -3 - 1 = -4.
        QCOMPARE(sortOrderOf(kPrompts, "high"), atTop ? expected[2] - 1 : expected[2] + 1);
        QCOMPARE(f.prompts->collapsedPromptIds().toList(), collapsed);
    }

    void aNewSinglePromptTakesTheExpandSetting()
    {
        f.startProviders();
        runTask(f.prompts->upsertPrompt(prompt("folded"), true, false));
        runTask(f.prompts->upsertPrompt(prompt("open"), true, true));
        // The store is polled because the collapsed list may be written some time after the save
        // has returned.
        QTRY_COMPARE(f.prefs->getStringList("collapsed_prompt_ids").value_or(QStringList()), QStringList{"folded"});
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 2; }));
        // Only collapsed ids are kept, so "open" leaves no trace in the set.
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"folded"}));
    }

    void aSampleCategoryStaysASampleUntilEdited()
    {
        f.seedCategory(true, f.deviceId(), "s", 0, {}, "sample:writing");
        f.startProviders();
        // A copy is taken, since the saves below change the provider's list. The row itself has no
        // name; what the list shows comes from the sample catalogue.
        const model::PromptCategory shownSample = f.categories->state().categories.front();
        QCOMPARE(shownSample.name, sampleCategoryById("sample:writing")->name);

        // Saving exactly what is shown must not turn the catalogue's texts into stored ones: the
        // sample id stays, the name stays empty and the color 0.
        runTask(f.categories->upsertCategory(shownSample, true));
        QCOMPARE(textOf(kCategories, "s", "origin_id"), QStringLiteral("sample:writing"));
        QCOMPARE(textOf(kCategories, "s", "name"), QString());
        QCOMPARE(f.rowOf(kCategories, "s").value(u"color").toInteger(), 0);

        model::PromptCategory edited = shownSample;
        edited.name = QStringLiteral("Mine");
        runTask(f.categories->upsertCategory(edited, true));
        // An edit cuts the tie to the catalogue. The row gets a new origin id, and must then hold
        // every shown value itself, including the icon that was not edited, because nothing fills
        // them in any more.
        const QString origin = textOf(kCategories, "s", "origin_id");
        QCOMPARE(origin.size(), 36);
        QVERIFY(!isSampleId(origin));
        QCOMPARE(textOf(kCategories, "s", "name"), QStringLiteral("Mine"));
        QCOMPARE(f.rowOf(kCategories, "s").value(u"icon").toInteger(), shownSample.icon);
    }

    void aSamplePromptStaysASampleUntilChanged_data()
    {
        // An empty title stands for "leave the title as shown".
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("categoryId");
        QTest::addColumn<bool>("staysSample");
        QTest::newRow("saved unchanged") << QString() << "s" << true;
        QTest::newRow("title edited") << "My title"
                                      << "s" << false;
        QTest::newRow("moved to another category") << QString() << "other" << false;
        // s2 has the same sample origin as s, so the prompt still belongs to its sample category
        // although the category id differs. Moving it to "other", which has no sample origin,
        // makes it the user's own.
        QTest::newRow("moved to a recreated sample category") << QString() << "s2" << true;
    }
    void aSamplePromptStaysASampleUntilChanged()
    {
        QFETCH(QString, title);
        QFETCH(QString, categoryId);
        QFETCH(bool, staysSample);
        const QString sampleId = QStringLiteral("sample:writing.quick_proofread");
        // The prompt's own category is in the trash and s2 is the active one of the same sample,
        // as after the category was created again.
        f.seedCategory(true, f.deviceId(), "s", 0, kT0, "sample:writing");
        f.seedCategory(true, f.deviceId(), "s2", 1, {}, "sample:writing");
        f.seedCategory(true, f.deviceId(), "other", 2);
        f.seedPrompt(true, f.deviceId(), "sp", 0, "s", {}, sampleId);
        f.startProviders();

        model::PromptEntry saved = shown("sp");
        QCOMPARE(saved.title, buildSamplePromptIndex().value(sampleId).title);
        if (!title.isEmpty())
            saved.title = title;
        saved.categoryId = categoryId;
        runTask(f.prompts->upsertPrompt(saved, true, true));
        // Both sides are compared as truth values, so a row fails when the sample id is lost as
        // well as when it is wrongly kept.
        QCOMPARE(textOf(kPrompts, "sp", "origin_id") == sampleId, staysSample);
        QCOMPARE(textOf(kPrompts, "sp", "title").isEmpty(), staysSample);
        // The new category is stored in every case, also for a prompt that remains a sample.
        QCOMPARE(textOf(kPrompts, "sp", "category_id"), categoryId);
    }

    void anUnknownSampleIdKeepsItsTexts()
    {
        f.startProviders();
        model::PromptEntry p = prompt("own");
        // The id looks like a sample id but has no catalogue entry. Blanking the texts would lose
        // them, as nothing could fill them in again, so they have to be stored.
        p.originId = QStringLiteral("sample:not.in_catalogue");
        runTask(f.prompts->upsertPrompt(p, true, true));
        QCOMPARE(textOf(kPrompts, "own", "title"), p.title);
    }

    // Saving a trashed item with no time of deletion brings it back, under
    // the restore rule: not while another copy of the item is active.
    void savingATrashedItemFollowsTheRestoreRule()
    {
        // Both prompts have the origin "item", which makes them copies of one item, one in the
        // trash and one active.
        f.seedPrompt(true, f.deviceId(), "old", 0, "c1", kT0, "item");
        f.seedPrompt(true, f.deviceId(), "copy", 1, "c1", {}, "item");
        f.startProviders();
        model::PromptEntry edit = shown("old");
        // With the time of deletion cleared, the save asks for the prompt to leave the trash.
        edit.whenDeleted.reset();
        edit.title = QStringLiteral("Edited in the trash");
        runTask(f.prompts->upsertPrompt(edit, true, true));
        // The restore is refused while "copy" is active, but the edited title is still written.
        QVERIFY(trashed(kPrompts, "old"));
        QCOMPARE(textOf(kPrompts, "old", "title"), edit.title);

        // Once the other copy is in the trash, the very same save brings the prompt back.
        runTask(f.prompts->setPromptsDeletedAt(promptIn({"copy"}), nowUtc()));
        runTask(f.prompts->upsertPrompt(edit, true, true));
        QVERIFY(!trashed(kPrompts, "old"));

        // A category's time of deletion is stored as the same instant in UTC.
        model::PromptCategory c = category("k");
        // This instant lies 1 h 34 min 56.789 s after kT0 and is given as a non-UTC time, so the
        // stored text is right only if it was converted, milliseconds included.
        c.whenDeleted = DateTime::fromMillis(1738330496789, false);
        runTask(f.categories->upsertCategory(c, true));
        QCOMPARE(textOf(kCategories, "k", "deleted_at"), QStringLiteral("2025-01-31T13:34:56.789Z"));
    }

    void aFailedBatchLogsAndForgetsItsSortOrders()
    {
        f.startProviders();
        // The trigger makes each insert of a local prompt fail inside SQLite. RAISE(ABORT) hands
        // its text on as the error message, by which the test recognises the failure.
        runTask(f.sync->pool().writeLocked([](SqliteConnection &c) {
            c.executeScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ps_data_local__prompt_entries_local "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }));
        LogCapture logs;
        const QString message = thrownMessage([&] {
            runTask(f.prompts->upsertPrompts({prompt("a"), prompt("b"), prompt("c")}, true, true));
        });
        QVERIFY2(message.contains("refused"), qPrintable(message));
        // The whole list is compared, so the failure has to be logged exactly once for the batch
        // and not once per prompt.
        QCOMPARE(
            logs.containing("Failed to upsert"),
            QStringList{
                "PromptsProvider: Failed to upsert prompts batch (count: 3, useLocal: true, reassignSortOrder: true)"});
        // Sort orders are handed out before the rows are written. After a failure they must be
        // dropped, or later items would be placed next to prompts that do not exist.
        QVERIFY(f.prompts->pendingSortOrders().isEmpty());
        QVERIFY(!f.exists(kPrompts, "a"));

        // The single save asks for a collapsed card, so a failure must leave neither a pending
        // order nor a collapsed id behind.
        const QString single = thrownMessage([&] { runTask(f.prompts->upsertPrompt(prompt("d"), true, false)); });
        QVERIFY(!single.isEmpty());
        QVERIFY(f.prompts->pendingSortOrders().isEmpty());
        QVERIFY(f.prompts->collapsedPromptIds().isEmpty());
    }

    void restoreKeepsOneActiveCopy_data()
    {
        QTest::addColumn<qint64>("firstUpdatedUs");
        QTest::addColumn<qint64>("secondUpdatedUs");
        QTest::addColumn<bool>("activeTwin");
        QTest::addColumn<QStringList>("restored");
        const qint64 t = kT0.microsSinceEpoch();
        // Of two trashed copies of one item only one may come back; here t2 was updated one second
        // later.
        QTest::newRow("the later copy") << t << t + 1000000 << false << QStringList{"t2"};
        QTest::newRow("equal times: the smaller id") << t << t << false << QStringList{"t1"};
        // Stored as ".789Z" and ".789123Z": text order would pick the wrong one.
        QTest::newRow("times of other fraction lengths") << t + 789000 << t + 789123 << false << QStringList{"t2"};
        QTest::newRow("another copy is active") << t << t << true << QStringList{};
    }
    void restoreKeepsOneActiveCopy()
    {
        QFETCH(qint64, firstUpdatedUs);
        QFETCH(qint64, secondUpdatedUs);
        QFETCH(bool, activeTwin);
        QFETCH(QStringList, restored);
        // Both copies are in the trash with the same time of deletion, so only their update times
        // and ids can decide.
        f.seedPrompt(true, f.deviceId(), "t1", 0, "c1", kT0, "item", DateTime::fromMicros(firstUpdatedUs, true));
        f.seedPrompt(true, f.deviceId(), "t2", 1, "c1", kT0, "item", DateTime::fromMicros(secondUpdatedUs, true));
        if (activeTwin)
            f.seedPrompt(true, f.deviceId(), "live", 2, "c1", {}, "item");
        f.startProviders();
        // A missing time of deletion means restore; the same command with a time moves prompts to
        // the trash.
        runTask(f.prompts->setPromptsDeletedAt(promptIn({"t1", "t2"}), std::nullopt));
        for (const QString id : {"t1", "t2"}) {
            QCOMPARE(!trashed(kPrompts, id), restored.contains(id));
            if (!restored.contains(id)) // nothing written for a copy that stays
                QCOMPARE(textOf(kPrompts, id, "last_modified_by"), QStringLiteral("seed"));
        }
    }

    void restoringPromptsBringsBackTheirTrashedCategories()
    {
        // p1 would come back into a category that is still in the trash, so "gone" has to be
        // restored with it. The category of p2 is active and needs no write.
        f.seedCategory(true, f.deviceId(), "gone", 0, kT0);
        f.seedCategory(true, f.deviceId(), "live", 1);
        f.seedPrompt(true, f.deviceId(), "p1", 0, "gone", kT0);
        f.seedPrompt(true, f.deviceId(), "p2", 1, "live", kT0);
        f.startProviders();
        runTask(f.prompts->setPromptsDeletedAt(promptIn({"p1", "p2"}), std::nullopt));
        QVERIFY(!trashed(kCategories, "gone"));
        QVERIFY(!trashed(kPrompts, "p1") && !trashed(kPrompts, "p2"));
        QCOMPARE(textOf(kCategories, "live", "last_modified_by"), QString()); // not rewritten

        // Restoring a category outside the trash rewrites its stamp only.
        runTask(f.categories->restoreCategories(categoryWithId("live")));
        // The stamp is now the device's id although deleted_at was already empty, unlike the
        // restore through the prompts above, which left this row alone.
        QCOMPARE(textOf(kCategories, "live", "last_modified_by"), f.deviceId());
        QVERIFY(!trashed(kCategories, "live"));
    }

    // Copies of one item in different slices of 900 ids compete too, and no
    // statement takes more ids than SQLite allows.
    void longIdListsAreSlicedAndRankedAsOne()
    {
        // "early" and "late" are copies of one item, and "late" was updated one millisecond later.
        // "other" is an item of its own and competes with nobody.
        f.seedPrompt(true, f.deviceId(), "early", 0, "c1", kT0, "item", kT0);
        f.seedPrompt(true, f.deviceId(), "late", 1, "c1", kT0, "item", kT0.addMillis(1));
        f.seedPrompt(true, f.deviceId(), "other", 2, "c1", kT0, "other");
        QStringList ids{"late"};
        for (int i = 0; i < 40000; ++i)
            ids << QStringLiteral("absent%1").arg(i);
        // "late" is at index 0 and "early" at 950, thus in the second slice (900 to 1799). Ranked
        // slice by slice, each would win its own and two copies would become active.
        ids.insert(950, "early");
        ids << "other";
        PromptRepository repo(*f.db);
        // The list holds 40003 ids, more than the 32766 values SQLite binds in one statement by
        // default.
        runTask(repo.restorePromptRows(true, ids, "dev"));
        QVERIFY(!trashed(kPrompts, "late"));
        QVERIFY(trashed(kPrompts, "early"));
        QVERIFY(!trashed(kPrompts, "other"));
        // For the repository's trash call a missing time does not mean restore: the rows are in
        // the trash afterwards.
        runTask(repo.trashPromptRows(true, ids, std::nullopt, "dev"));
        QVERIFY(trashed(kPrompts, "late") && trashed(kPrompts, "other"));
        // The result counts the rows that were deleted, not the ids that were asked for, so the
        // 40000 absent ones do not add to it.
        QCOMPARE(runTask(repo.deletePromptRows(true, ids)), 3);
        QVERIFY(!f.exists(kPrompts, "early"));
    }

    // A restore or a deletion of thousands of rows is written a slice at a
    // time, each slice a step of its own (in one step, bringing back or
    // deleting a whole library held the window for seconds); a restore looks
    // at every slice before it writes one.
    void largeWritesAreWrittenInSteps_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("left");
        // Each query counts the rows still to be done: those left in the trash after a restore, or
        // all that are left after a delete.
        QTest::newRow("restore") << true << "SELECT count(*) FROM \"%1\" WHERE deleted_at IS NOT NULL";
        QTest::newRow("delete") << false << "SELECT count(*) FROM \"%1\"";
    }
    void largeWritesAreWrittenInSteps()
    {
        QFETCH(bool, restore);
        QFETCH(QString, left);
        const QStringList ids = f.seedLargeLibrary(true, f.deviceId(), testsupport::largeCount(8000));
        PromptRepository repo(*f.db);
        // Everything goes to the trash first, so that the restore has rows to bring back.
        runTask(repo.trashPromptRows(true, ids, std::nullopt, "dev"));
        Batch batch;
        if (restore)
            addRestoreRows<PromptEntriesLocalTable>(batch, ids, "dev", false);
        else
            addDeleteRows<PromptEntriesLocalTable>(batch, ids);
        size_t next = 0;
        qsizetype steps = 0;
        // Each call continues at the index where the last one stopped, which is why next lives
        // outside the lambda. Returning true asks for another step; false ends the run once the
        // index has reached the batch's size.
        runTask(f.db->transactionInSteps([&](SqliteConnection &conn) {
            next = batch.runOn(conn, next, 0);
            ++steps;
            return next < batch.size();
        }));
        // With 8000 ids and slices of 900 this means at least 9 steps. More are allowed, since a
        // restore also reads its slices before writing.
        QVERIFY2(steps >= slices(ids).size(), qPrintable(QString::number(steps)));
        QCOMPARE(f.db->select(left.arg(kPrompts)).front().at(0).toInteger().value(), 0);
    }

    void deletingCategories()
    {
        // The two times lie on either side of kT0, so a stamp shows whether a row was trashed
        // before or by this command.
        const DateTime earlier = kT0.addDays(-3);
        const DateTime now = kT0.addDays(1);
        // Three cases: "busy" has active prompts besides an older trashed one, "trashOnly" has
        // just a trashed one, and "empty" has none.
        f.seedCategory(true, f.deviceId(), "busy", 0);
        f.seedCategory(true, f.deviceId(), "trashOnly", 1);
        f.seedCategory(true, f.deviceId(), "empty", 2);
        f.seedPrompt(true, f.deviceId(), "p1", 0, "busy");
        f.seedPrompt(true, f.deviceId(), "p2", 1, "busy");
        f.seedPrompt(true, f.deviceId(), "p3", 2, "busy", earlier);
        f.seedPrompt(true, f.deviceId(), "p4", 3, "trashOnly", earlier);
        f.seedPrompt(true, f.deviceId(), "keep", 4, "elsewhere");
        for (const QString id : {"p1", "p3", "p4", "keep"})
            f.prefs->setString("prompt_inputs_" + id, "{}");
        f.startProviders();

        // An empty id names no category and is skipped, alone as well as among others.
        runTask(f.prompts->deleteCategories({QString()}, now)); // nothing to do
        runTask(f.prompts->deleteCategories({"busy", "trashOnly", "empty", QString()}, now));
        const QString stamp = now.toIsoUtc();
        // A category with active prompts goes to the trash, and those prompts with it under the
        // same stamp.
        QCOMPARE(textOf(kCategories, "busy", "deleted_at"), stamp);
        QCOMPARE(textOf(kPrompts, "p1", "deleted_at"), stamp);
        QCOMPARE(textOf(kPrompts, "p2", "deleted_at"), stamp);
        // A prompt that was already in the trash keeps its earlier time, so its age there does not
        // start anew.
        QCOMPARE(textOf(kPrompts, "p3", "deleted_at"), earlier.toIsoUtc());
        // Categories without an active prompt are deleted for good, and so is the trashed prompt
        // that belonged to one of them.
        for (const QString id : {"trashOnly", "empty"})
            QVERIFY(!f.exists(kCategories, id));
        QVERIFY(!f.exists(kPrompts, "p4"));
        QVERIFY(!trashed(kPrompts, "keep"));
        // The saved inputs go for every prompt of the deleted categories, also for p1 and p3,
        // whose rows are still in the trash.
        QCOMPARE(listPromptInputKeys(*f.prefs), QStringList{"prompt_inputs_keep"});
    }

    void purgingPromptsForgetsTheirState()
    {
        for (const QString id : {"p1", "p2"}) {
            f.seedPrompt(false, StoreFixture::kUserA, id, 0);
            f.prefs->setString("prompt_inputs_" + id, "{}");
        }
        f.prefs->setStringList("collapsed_prompt_ids", {"p1", "p2"});
        f.signIn(StoreFixture::kUserA);
        f.startProviders();
        // The test is signed in because writes to the synced tables are queued for upload, and the
        // length of that queue tells how many rows were written.
        const qint64 queued = f.crudCount();
        // A test that matches no prompt must queue nothing.
        runTask(f.prompts->purgePrompts(promptIn({"nobody"})));
        QCOMPARE(f.crudCount(), queued);

        runTask(f.prompts->purgePrompts(promptIn({"p1"})));
        QCOMPARE(f.crudCount(), queued + 1);
        QVERIFY(!f.exists(PromptEntriesTable::tableName(), "p1"));
        // Only the purged prompt's id and inputs are removed; those of p2 have to survive.
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids").value(), QStringList{"p2"});
        QCOMPARE(listPromptInputKeys(*f.prefs), QStringList{"prompt_inputs_p2"});
    }

    // The start-up purge, asked before the list has loaded, waits for it and
    // purges what the table holds past the cutoff.
    void expiredTrashIsPurgedFromTheTable()
    {
        const DateTime cutoff = kT0;
        const QString device = f.deviceId();
        // The limit is strict for prompts: one microsecond before the cutoff is expired, the
        // cutoff itself is not.
        f.seedPrompt(true, device, "expired", 0, "referenced", cutoff.addMicros(-1));
        f.seedPrompt(true, device, "atCutoff", 1, "referenced", cutoff);
        f.seedPrompt(true, device, "live", 2, "live");
        // Long in the trash, but "atCutoff" still refers to it after the purge, so the category
        // has to stay.
        f.seedCategory(true, device, "referenced", 0, cutoff.addDays(-90));
        // This one goes although it was trashed only at the cutoff, as no prompt refers to it.
        // "liveUnused" has no prompts either, but it is not in the trash.
        f.seedCategory(true, device, "unused", 1, cutoff);
        f.seedCategory(true, device, "live", 2);
        f.seedCategory(true, device, "liveUnused", 3);
        f.prefs->setStringList("collapsed_prompt_ids", {"expired", "live"});
        f.prefs->setString("prompt_inputs_expired", "{}");

        // The providers are made by hand here, without the wait for their first list, and the
        // check below makes sure that the purge really is asked before loading.
        f.categories = std::make_unique<CategoriesProvider>(*f.prefs, *f.db, *f.service, f.settings);
        f.prompts = std::make_unique<PromptsProvider>(*f.prefs, *f.db, *f.service, f.settings);
        QVERIFY(!f.prompts->state().loaded);
        const ExpiredTrashPurge purged = runTask(f.prompts->purgeExpiredTrash(cutoff));
        QCOMPARE(purged.promptIds, QStringList{"expired"});
        QCOMPARE(purged.categoryIds, QStringList{"unused"});
        QVERIFY(!f.exists(kPrompts, "expired"));
        QVERIFY(f.exists(kPrompts, "atCutoff"));
        QVERIFY(f.exists(kCategories, "referenced") && f.exists(kCategories, "liveUnused"));
        // The purge also cleans up after the prompt it removed, while the collapsed state of
        // "live" is kept.
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids").value(), QStringList{"live"});
        QVERIFY(listPromptInputKeys(*f.prefs).isEmpty());
    }

    void reorderWritesOnlyWhatMoves_data()
    {
        QTest::addColumn<QList<double>>("known"); // of a, b, c
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QList<double>>("after"); // of a, b, c
        QTest::addColumn<int>("written");
        // Wanted ids get 0, 1, 2 in turn: c becomes 0, a 1 and b 2. The third column lists the
        // results by a, b, c, hence {1, 2, 0}.
        QTest::newRow("c, a, b") << QList<double>{0, 1, 2} << QStringList{"c", "a", "b"} << QList<double>{1, 2, 0} << 3;
        // a is at 0 already and is not written; only c and b change places.
        QTest::newRow("a, c, b") << QList<double>{0, 1, 2} << QStringList{"a", "c", "b"} << QList<double>{0, 2, 1} << 2;
        QTest::newRow("unchanged") << QList<double>{0, 1, 2} << QStringList{"a", "b", "c"} << QList<double>{0, 1, 2}
                                   << 0;
        // Its first place counts; no other prompt is pushed out for it.
        QTest::newRow("an id wanted twice")
            << QList<double>{0, 1, 2} << QStringList{"c", "c", "a"} << QList<double>{1, 2, 0} << 3;
        // "zz" matches no prompt and takes no place. The prompts left out, a and b, follow c in
        // the order they had.
        QTest::newRow("unknown and missing ids")
            << QList<double>{0, 1, 2} << QStringList{"zz", "c"} << QList<double>{1, 2, 0} << 3;
        // Orders are counted from 0 again, so a moves from -2 to 0 although it stays first; c goes
        // from 0 to 1 and b from -1 to 2.
        QTest::newRow("left by inserts at the top")
            << QList<double>{-2, -1, 0} << QStringList{"a", "c", "b"} << QList<double>{0, 2, 1} << 3;
        // b is off its place by 5e-8, which counts as being there. It is not written and keeps the
        // uneven value.
        QTest::newRow("within the tolerance")
            << QList<double>{0, 1 + 5e-8, 2} << QStringList{"a", "b", "c"} << QList<double>{0, 1 + 5e-8, 2} << 0;
    }
    void reorderWritesOnlyWhatMoves()
    {
        QFETCH(QList<double>, known);
        QFETCH(QStringList, wanted);
        QFETCH(QList<double>, after);
        QFETCH(int, written);
        const QStringList ids{"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
            f.seedPrompt(false, StoreFixture::kUserA, ids[i], known[i]);
        f.signIn(StoreFixture::kUserA);
        f.startProviders();
        const qint64 queued = f.crudCount();
        runTask(f.prompts->reorderPrompts(wanted));
        // One queue entry stands for one written row, so this shows that rows already in place
        // were left alone.
        QCOMPARE(f.crudCount() - queued, written);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sortOrderOf(PromptEntriesTable::tableName(), ids[i]), after[i]);
            // The provider knows the final orders as soon as the command returns, for rows that
            // were not written too.
            QCOMPARE(f.prompts->knownSortOrders().value(ids[i]), after[i]);
        }
    }

    void reorderingCategories()
    {
        // Negative orders again, as left by inserts at the top: x goes from -2 to 0, z from 0 to 1
        // and y from -1 to 2.
        for (const auto &[id, sort] : QList<QPair<QString, double>>{{"x", -2}, {"y", -1}, {"z", 0}})
            f.seedCategory(true, f.deviceId(), id, sort);
        f.startProviders();
        runTask(f.categories->reorderCategories({"x", "z", "y"}));
        QCOMPARE(sortOrderOf(kCategories, "x"), 0.0);
        QCOMPARE(sortOrderOf(kCategories, "z"), 1.0);
        QCOMPARE(sortOrderOf(kCategories, "y"), 2.0);
        QCOMPARE(textOf(kCategories, "z", "last_modified_by"), f.deviceId());
        QVERIFY(f.waitCategories([](const CategoryListState &s) {
            return categoryIds(s) == QStringList({"x", "z", "y"});
        }));
    }

    // A tap is stored once its card's animation has run, taps in a row at once; another write of the
    // stored list voids the taps before it, and the provider's end stores what is pending.
    // Taps applied to the stored list in place take it where an ordered set
    // of it would: the rows are checked against one.
    void tapsChangeTheStoredListAsASetWould_data()
    {
        // The stored value is a JSON array and not a list of strings, so that a row can also hold
        // something that is not text.
        QTest::addColumn<QJsonArray>("stored");
        QTest::addColumn<Taps>("taps");
        QTest::addColumn<QStringList>("expected");
        const QJsonArray abc{"a", "b", "c"};
        const QStringList abcList{"a", "b", "c"};
        QTest::newRow("a new one closed") << abc << Taps{{"d", true}} << QStringList{"a", "b", "c", "d"};
        // Closing a card that is already in the list leaves it where it is.
        QTest::newRow("one closed again") << abc << Taps{{"b", true}} << abcList;
        QTest::newRow("one opened") << abc << Taps{{"b", false}} << QStringList{"a", "c"};
        QTest::newRow("an open one opened") << abc << Taps{{"d", false}} << abcList;
        // Opening removes "a" and closing adds it behind the others, so taps have to be applied in
        // order and cannot be reduced to their final state.
        QTest::newRow("opened and closed: to the end")
            << abc << Taps{{"a", false}, {"a", true}} << QStringList{"b", "c", "a"};
        QTest::newRow("closed and opened") << abc << Taps{{"d", true}, {"d", false}} << abcList;
        // Step by step: e is added, c removed, d added and a removed, which leaves b, e, d; then c
        // comes back at the end.
        QTest::newRow("several in a row")
            << abc << Taps{{"e", true}, {"c", false}, {"d", true}, {"a", false}, {"c", true}}
            << QStringList{"b", "e", "d", "c"};
        // The first "a" keeps its place and the later copy is dropped, as in a set.
        QTest::newRow("a copy of a tapped one goes")
            << QJsonArray{"a", "b", "a"} << Taps{{"a", true}} << QStringList{"a", "b"};
        QTest::newRow("nothing stored") << QJsonArray() << Taps{{"a", true}, {"b", true}} << QStringList{"a", "b"};
        // One entry that is not text makes the whole list count as empty: "a" is lost and only the
        // tapped "b" remains.
        QTest::newRow("not a list of texts") << QJsonArray{"a", 1} << Taps{{"b", true}} << QStringList{"b"};
    }
    void tapsChangeTheStoredListAsASetWould()
    {
        QFETCH(QJsonArray, stored);
        QFETCH(Taps, taps);
        QFETCH(QStringList, expected);
        const QString key = QStringLiteral("collapsed_prompt_ids");
        QStringList ids;
        for (const QJsonValue &v : stored)
            if (v.isString())
                ids << v.toString();
        // If a non-text entry was dropped above, the sizes differ. Such a list cannot be written
        // as texts, nor compared with a set of its ids.
        const bool texts = ids.size() == stored.size();
        // The stored list as read from the file (JSON), and as the store holds it once it was written as texts.
        for (const bool held : {false, true}) {
            if (held && !texts)
                continue;
            // A new store for each pass, so the second does not start from the result of the
            // first.
            PreferencesService prefs(QString{});
            held ? prefs.setStringList(key, ids) : prefs.setArray(key, stored);
            // Confirms that the two passes really start from different forms, with the list held
            // as texts in the second one only.
            QCOMPARE(prefs.heldStringList(key).has_value(), held);
            storeCollapsedTaps(prefs, taps);
            QCOMPARE(prefs.getStringList(key), std::optional<QStringList>(expected));
        }
        // The same as the ordered set of the stored ids takes them (when the stored list is one of texts).
        if (texts) {
            OrderedIdSet set(ids);
            for (const auto &[id, collapsed] : taps)
                collapsed ? void(set.insert(id)) : void(set.remove(id));
            QCOMPARE(set.toList(), expected);
        }
    }

    void tapsOnCardsAreStoredAfterTheirAnimation()
    {
        for (const char *id : {"a", "b", "c"})
            f.seedPrompt(true, f.deviceId(), id, 0);
        f.startProviders();
        // Counts the changes of the store, which shows whether several taps were put into one
        // write.
        QSignalSpy writes(f.prefs.get(), &PreferencesService::changed);
        const QString key = QStringLiteral("collapsed_prompt_ids");
        const auto stored = [&] { return f.prefs->getStringList(key); };
        // What the file holds: the store writes the taps behind, and the provider's end through.
        const auto onDisk = [&] { return PreferencesService(f.prefs->filePath()).getStringList(key); };

        runTask(f.prompts->setPromptCollapsed("a", true));
        runTask(f.prompts->setPromptCollapsed("b", true));
        runTask(f.prompts->setPromptCollapsed("a", false));
        // The provider's own set follows each tap at once, while the store still has nothing.
        QCOMPARE(f.prompts->collapsedPromptIds().toList(), QStringList{"b"});
        QCOMPARE(stored(), std::nullopt);
        QTRY_COMPARE(stored(), std::optional<QStringList>(QStringList{"b"}));
        // Three taps in quick succession make a single write.
        QCOMPARE(writes.count(), 1);
        // The taps are written to the file in the background, so the file may be read only after
        // this wait.
        f.prefs->waitForWrites();
        QCOMPARE(onDisk(), std::optional<QStringList>(QStringList{"b"}));

        runTask(f.prompts->setPromptCollapsed("c", true));
        // The reset removes the stored list while the tap on "c" is still pending.
        resetCollapsedPromptIds(*f.prefs);
        // Waiting for twice the delay gives the pending tap time to appear if it had not been
        // voided.
        QTest::qWait(int(2 * PromptsProvider::kCollapsedSaveDelay.count()));
        QCOMPARE(stored(), std::nullopt);

        runTask(f.prompts->setPromptCollapsed("a", true));
        // Destroying the provider before the delay is over must not lose the tap. The file is then
        // read without waiting, as this write goes through to disk.
        f.prompts.reset();
        QCOMPARE(stored(), std::optional<QStringList>(QStringList{"a"}));
        QCOMPARE(onDisk(), std::optional<QStringList>(QStringList{"a"}));
    }

    void collapsingCards()
    {
        f.seedPrompt(true, f.deviceId(), "a", 0);
        f.seedPrompt(true, f.deviceId(), "b", 1);
        f.startProviders();
        // The spy is created after the start, so states sent while loading are not counted.
        QSignalSpy states(f.prompts.get(), &PromptsProvider::stateChanged);

        runTask(f.prompts->setPromptsCollapsed({"a"}, false)); // nothing collapsed: no write
        // An empty id is ignored: it causes neither a write nor a change of state.
        runTask(f.prompts->setPromptCollapsed(QString(), true));
        QVERIFY(!f.prefs->containsKey("collapsed_prompt_ids"));
        QCOMPARE(states.size(), 0);

        // The command returns the new state, with the same prompts and only the collapsed ids
        // changed.
        const PromptListState next = runTask(f.prompts->setPromptCollapsed("a", true));
        QCOMPARE(next.collapsedIds.toSet(), QSet<QString>({"a"}));
        QCOMPARE(next.prompts, f.prompts->state().prompts);
        QVERIFY(next.loaded);
        QCOMPARE(states.size(), 1);
        // The card is collapsed already, so no second signal is sent.
        runTask(f.prompts->setPromptCollapsed("a", true));
        QCOMPARE(states.size(), 1);

        // Unlike a tap, this is in the store as soon as the command returns. "a" comes first
        // although "b" was named first, because it was collapsed earlier and keeps its place.
        runTask(f.prompts->setPromptsCollapsed({"b", "a"}, true));
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids").value(), QStringList({"a", "b"}));
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"a", "b"}));
        runTask(f.prompts->setPromptsCollapsed({"a", "b"}, false));
        // Opening every card stores an empty list and does not remove the key; value() would throw
        // if nothing were stored.
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids").value(), QStringList());
    }
};

// No GUI is needed, but the QCoreApplication is: the polling checks and delayed saves rely on its
// event loop.
QTEST_GUILESS_MAIN(TestStoreCommands)
#include "tst_storecommands.moc"
