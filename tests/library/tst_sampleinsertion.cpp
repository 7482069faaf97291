// Copying sample categories into the library against the real sync core:
// what is added, kept or replaced, the order the batch leaves, the trash, the
// sample link of moved prompts, and the counts the notice reports.

#include "../data/storefixture.h"
#include "library/sampleinsertion.h"
#include "samples/samplecatalogue.h"

#include <QUuid>

using namespace db;

namespace {

// A fixed moment, used as the deletion time of trashed items.
const DateTime kTrashed = DateTime::fromMillis(1738324800000, true);

QList<SampleCategory> firstSix()
{
    return buildSampleLibrary().mid(0, 6);
}

// The result is dereferenced unchecked, so the id must be one the catalogue has.
SampleCategory sampleCategory(const QString &id)
{
    return *sampleCategoryById(id);
}

} // namespace

// Each test gets its own store through init() and cleanup(). Rows are seeded before
// startProviders(), so the providers start with them in place; the insertion runs after that,
// against the providers' state.
class TestSampleInsertion final : public QObject {
    Q_OBJECT

    StoreFixture f;
    // Table names for rowOf(), which reads the stored row itself. That shows what was written,
    // where the providers' state may show texts filled in from the catalogue.
    const QString kCategories = PromptCategoriesLocalTable::tableName();
    const QString kPrompts = PromptEntriesLocalTable::tableName();

    // Runs the insertion to its end and returns its counts. The providers' state may follow later,
    // so tests wait for it before they read the lists.
    SampleInsertionCounts insert(QList<SampleCategory> chosen, bool replace, bool atTop = true)
    {
        return runTask(insertSampleCategories(*f.categories, *f.prompts, std::move(chosen), replace, atTop, false));
    }
    // Waits for exactly n prompts; those in the trash are part of the list and count too.
    bool waitPromptCount(int n)
    {
        return f.waitPrompts([n](const PromptListState &s) { return s.prompts.size() == n; });
    }
    // Gives a copy of the first match, trashed or not. Callers that dereference the result first
    // wait until the prompt must be there.
    std::optional<model::PromptEntry> promptWithOrigin(const QString &originId) const
    {
        for (const auto &p : f.prompts->state().prompts)
            if (p.originId == originId)
                return p;
        return std::nullopt;
    }
    std::optional<model::PromptCategory> categoryWithOrigin(const QString &originId) const
    {
        for (const auto &c : f.categories->state().categories)
            if (c.originId == originId)
                return c;
        return std::nullopt;
    }
    // A sample item as stored: texts empty, the catalogue supplies them.
    void seedSamplePrompt(const QString &id, const QString &originId, const QString &categoryId,
                          std::optional<DateTime> deletedAt = {})
    {
        f.seedPrompt(true, f.deviceId(), id, 0, categoryId, deletedAt, originId);
    }

private slots:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // Both rows expect the same result: the place of the batch must not turn the order inside it
    // around.
    void anEmptyLibraryGetsTheChosenCategoriesInCatalogueOrder_data()
    {
        QTest::addColumn<bool>("atTop");
        QTest::newRow("new items on top") << true;
        QTest::newRow("new items at the end") << false;
    }
    void anEmptyLibraryGetsTheChosenCategoriesInCatalogueOrder()
    {
        QFETCH(bool, atTop);
        f.startProviders();
        const SampleInsertionCounts written = insert(firstSix(), false, atTop);
        QCOMPARE(written.categories, 6);
        QCOMPARE(written.prompts, 36);
        QVERIFY(waitPromptCount(36));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return s.categories.size() == 6; }));

        QStringList categoryOrigins;
        for (const auto &c : f.categories->state().categories) {
            categoryOrigins << c.originId;
            // New items get UUIDs of their own; the catalogue's id is kept in originId, which is
            // how a later insertion can find them.
            QVERIFY(!QUuid::fromString(c.id).isNull());
            QVERIFY(!c.whenDeleted);
        }
        QStringList expected;
        for (const SampleCategory &s : firstSix())
            expected << s.id;
        QCOMPARE(categoryOrigins, expected);

        // The writing prompts read in catalogue order under the new writing category.
        const model::PromptCategory writing = *categoryWithOrigin("sample:writing");
        QStringList writingOrigins;
        for (const auto &p : f.prompts->state().prompts)
            if (p.categoryId == writing.id)
                writingOrigins << p.originId;
        QStringList catalogueItems;
        for (const SampleItem &item : sampleCategory("sample:writing").items)
            catalogueItems << item.id;
        QCOMPARE(writingOrigins, catalogueItems);
        // Stored without texts of their own: the catalogue gives them in the interface language.
        const model::PromptEntry first = *promptWithOrigin(catalogueItems.first());
        // The row holds an empty title while the provider's state shows the catalogue's.
        QCOMPARE(f.rowOf(kPrompts, first.id).value(u"title").toText(), QString(""));
        QCOMPARE(first.title, sampleCategory("sample:writing").items.first().title);
    }

    // Only what was written is counted; a declined replacement writes only what is missing.
    void theCountsAreOfTheItemsWritten_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("prompts");
        // The category and two of its six prompts are there already, so 0 categories and 4 prompts
        // are written.
        QTest::newRow("kept as they are") << false << 0 << 4;
        // Replacing rewrites the category and all six prompts, the two present ones included.
        QTest::newRow("replaced") << true << 1 << 6;
    }
    void theCountsAreOfTheItemsWritten()
    {
        QFETCH(bool, replace);
        QFETCH(int, categories);
        QFETCH(int, prompts);
        f.seedCategory(true, f.deviceId(), "w", 0, std::nullopt, "sample:writing");
        seedSamplePrompt("p1", "sample:writing.quick_proofread", "w");
        seedSamplePrompt("p2", "sample:writing.tone_adjustment", "w");
        f.startProviders();
        const SampleInsertionCounts written = insert({sampleCategory("sample:writing")}, replace);
        QCOMPARE(written.categories, categories);
        QCOMPARE(written.prompts, prompts);
        // Six either way: a replaced prompt is written over its own row, not added beside it.
        QVERIFY(waitPromptCount(6));
        QCOMPARE(f.categories->state().categories.size(), 1);
        // The items already there keep their ids either way.
        QCOMPARE(promptWithOrigin("sample:writing.quick_proofread")->id, QString("p1"));
    }

    void aTrashedCategoryStaysUnlessReplaced_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }
    void aTrashedCategoryStaysUnlessReplaced()
    {
        QFETCH(bool, replace);
        f.seedCategory(true, f.deviceId(), "w", 0, kTrashed, "sample:writing");
        seedSamplePrompt("p1", "sample:writing.quick_proofread", "w", kTrashed);
        f.startProviders();
        const SampleInsertionCounts written = insert({sampleCategory("sample:writing")}, replace);
        // With the category in the trash, declining also holds back the five prompts the library
        // lacks, so both counts are 0.
        if (!replace) {
            QCOMPARE(written.categories, 0);
            QCOMPARE(written.prompts, 0);
            // Nothing is expected to change, so there is no state to wait for; the pause gives an
            // unwanted write time to show up.
            QTest::qWait(100);
            QCOMPARE(f.prompts->state().prompts.size(), 1);
            QVERIFY(f.categories->state().categories.first().whenDeleted);
            return;
        }
        // Confirming takes the category out of the trash under its old id and writes all six
        // prompts, p1 among them.
        QCOMPARE(written.categories, 1);
        QCOMPARE(written.prompts, 6);
        QVERIFY(waitPromptCount(6));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return !s.categories.first().whenDeleted; }));
        const model::PromptEntry p1 = *promptWithOrigin("sample:writing.quick_proofread");
        QCOMPARE(p1.id, QString("p1"));
        QVERIFY(!p1.whenDeleted);
        QCOMPARE(p1.categoryId, QString("w"));
        // The five added prompts must join the restored category "w", not a second copy of it.
        for (const auto &p : f.prompts->state().prompts)
            QCOMPARE(p.categoryId, QString("w"));
    }

    // A sample prompt whose category is gone: kept where it is, or moved to the
    // recreated category, where it stays a sample.
    void aPromptWithoutItsCategoryKeepsItsSampleLink_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }
    void aPromptWithoutItsCategoryKeepsItsSampleLink()
    {
        QFETCH(bool, replace);
        // No category "gone" is seeded, so the prompt points at an id that has no row.
        seedSamplePrompt("p1", "sample:writing.quick_proofread", "gone");
        f.startProviders();
        insert({sampleCategory("sample:writing")}, replace);
        QVERIFY(waitPromptCount(6));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return s.categories.size() == 1; }));
        const model::PromptCategory created = f.categories->state().categories.first();
        QCOMPARE(created.originId, QString("sample:writing"));
        // Polls p1 itself, because the count of six does not say that its move has arrived. A
        // state without p1 gives false, and the wait goes on.
        QVERIFY(f.waitPrompts([&](const PromptListState &s) {
            for (const auto &p : s.prompts)
                if (p.id == "p1")
                    return p.categoryId == (replace ? created.id : QString("gone"));
            return false;
        }));
        // The link must survive in the stored row in both cases, or a later insertion would take
        // the prompt for a missing one.
        QCOMPARE(f.rowOf(kPrompts, "p1").value(u"origin_id").toText(), QString("sample:writing.quick_proofread"));
        // Rewritten as a sample: its texts stay the catalogue's.
        if (replace)
            QCOMPARE(f.rowOf(kPrompts, "p1").value(u"title").toText(), QString(""));
        // Still one copy of every sample item.
        QCOMPARE(f.prompts->state().prompts.size(), 6);
    }

    void theLaterOfTwoCopiesIsTheOneMatched()
    {
        f.seedCategory(true, f.deviceId(), "early", 0, std::nullopt, "sample:writing");
        f.seedCategory(true, f.deviceId(), "late", 1, std::nullopt, "sample:writing");
        f.startProviders();
        // Makes sure the state lists "late" last, which the checks below rest on.
        QCOMPARE(f.categories->state().categories.last().id, QString("late"));
        // Neither copy has prompts, so all six are added, and they go to the later copy.
        insert({sampleCategory("sample:writing")}, false);
        QVERIFY(waitPromptCount(6));
        for (const auto &p : f.prompts->state().prompts)
            QCOMPARE(p.categoryId, QString("late"));
    }

    void presentIdsAreFoundInTheTrashToo_data()
    {
        QTest::addColumn<QString>("categoryOrigin");
        QTest::addColumn<QString>("promptOrigin");
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<bool>("present");
        QTest::newRow("empty library") << QString() << QString() << false << false;
        // Own items have origin ids as well, but ones the catalogue does not list.
        QTest::newRow("own items only") << "c-own" << "p-own" << false << false;
        QTest::newRow("a sample category") << "sample:research" << QString() << false << true;
        // The match sits on a prompt, in the trash, with no category record at all; each of these
        // alone must not hide it.
        QTest::newRow("a trashed sample prompt of a later category")
            << QString() << "sample:research.literature_review" << true << true;
        // The "sample:" prefix is not enough; the whole id has to be in the catalogue.
        QTest::newRow("an unknown sample id") << QString() << "sample:nothing.here" << false << false;
    }
    void presentIdsAreFoundInTheTrashToo()
    {
        QFETCH(QString, categoryOrigin);
        QFETCH(QString, promptOrigin);
        QFETCH(bool, trashed);
        QFETCH(bool, present);
        const std::optional<DateTime> deleted = trashed ? std::optional<DateTime>(kTrashed) : std::nullopt;
        QList<model::PromptCategory> categories;
        QList<model::PromptEntry> prompts;
        // An empty origin stands for "no such record", so the list stays empty.
        if (!categoryOrigin.isEmpty())
            categories << model::PromptCategory{"c", categoryOrigin, "C", 0, 0, deleted};
        if (!promptOrigin.isEmpty())
            prompts << model::PromptEntry{"p", promptOrigin, "T", "B", "c", kTrashed, deleted};
        QCOMPARE(anyIdsAlreadyPresent(categories, prompts, buildSampleLibrary()), present);
    }
};

QTEST_GUILESS_MAIN(TestSampleInsertion)
#include "tst_sampleinsertion.moc"
