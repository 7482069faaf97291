// Libraries of real size against the real sync core in a real file: single
// statements and store commands that touch thousands of rows at once, in the
// local tables and through the synced views (whose triggers make every such
// statement keep a statement journal that outgrows memory).

#include "data/promptrepository.h"
#include "settings/datadeletion.h"
#include "storefixture.h"

#include <QTimer>

using namespace db;

namespace {

constexpr int kLibrary = 5000;
constexpr int kCategories = 12;

} // namespace

class TestLargeLibrary final : public QObject {
    Q_OBJECT

    StoreFixture f;

    QString promptTable(bool local) const
    {
        return local ? PromptEntriesLocalTable::tableName() : PromptEntriesTable::tableName();
    }
    QString categoryTable(bool local) const
    {
        return local ? PromptCategoriesLocalTable::tableName() : PromptCategoriesTable::tableName();
    }
    // Signed in as user A for the synced tables; the device's own rows otherwise.
    QString ownerFor(bool local)
    {
        if (local)
            return f.deviceId();
        f.signIn(StoreFixture::kUserA);
        return StoreFixture::kUserA;
    }
    static void addTables()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local tables") << true;
        QTest::newRow("synced tables") << false;
    }

private slots:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // One UPDATE or DELETE over the whole library, through the app's own
    // write transaction, the way the store commands write.
    void singleStatementsOverThousandsOfRows_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<qint64>("left");
        for (const bool local : {true, false}) {
            const char *where = local ? "local" : "synced";
            const QString table = local ? QStringLiteral("prompt_entries_local") : QStringLiteral("prompt_entries");
            QTest::addRow("%s: trash 5,000", where)
                << local << 5000 << QStringLiteral("UPDATE %1 SET deleted_at = '2025-02-01T00:00:00.000Z'").arg(table)
                << qint64(5000);
            QTest::addRow("%s: delete 5,000", where)
                << local << 5000 << QStringLiteral("DELETE FROM %1").arg(table) << qint64(0);
        }
        const int many = testsupport::largeCount(20000);
        QTest::addRow("synced: retitle %d", many)
            << false << many << QStringLiteral("UPDATE prompt_entries SET title = title || ' (edited)'")
            << qint64(many);
    }
    void singleStatementsOverThousandsOfRows()
    {
        QFETCH(bool, local);
        QFETCH(int, rows);
        QFETCH(QString, statement);
        QFETCH(qint64, left);
        f.seedLargeLibrary(local, ownerFor(local), rows, kCategories);
        runTask(f.db->transaction([statement](SqliteConnection &c) { c.execute(statement); }));
        const QString table = promptTable(local);
        if (statement.startsWith(QLatin1String("DELETE")))
            QCOMPARE(f.count(table), left);
        else if (statement.contains(QLatin1String("deleted_at")))
            QCOMPARE(f.count(table, QStringLiteral("deleted_at IS NOT NULL")), left);
        else
            QCOMPARE(f.count(table, QStringLiteral("title LIKE '% (edited)'")), left);
    }

    // Moving the whole library to the trash, then emptying the trash.
    void trashAndEmptyTheTrash_data() { addTables(); }
    void trashAndEmptyTheTrash()
    {
        QFETCH(bool, local);
        const QStringList ids = f.seedLargeLibrary(local, ownerFor(local), kLibrary, kCategories);
        f.startProviders();
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == kLibrary; }));
        const qint64 queued = f.crudCount();

        runTask(f.prompts->setPromptsDeletedAt([](const model::PromptEntry &) { return true; },
                                               DateTime::fromMillis(1738411200000, true)));
        QCOMPARE(f.count(promptTable(local), QStringLiteral("deleted_at IS NULL")), qint64(0));
        QVERIFY(f.waitPrompts([](const PromptListState &s) {
            return std::all_of(s.prompts.cbegin(), s.prompts.cend(),
                               [](const model::PromptEntry &p) { return p.whenDeleted.has_value(); });
        }));
        if (!local)
            QCOMPARE(f.crudCount() - queued, qint64(kLibrary));

        runTask(f.prompts->purgePrompts([](const model::PromptEntry &p) { return p.whenDeleted.has_value(); }));
        QCOMPARE(f.count(promptTable(local)), qint64(0));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.isEmpty(); }));
        if (!local)
            QCOMPARE(f.crudCount() - queued, qint64(2 * kLibrary));
        QCOMPARE(f.count(categoryTable(local)), qint64(kCategories));
        Q_UNUSED(ids);
    }

    // A category of 2,000 prompts turned upside down: every row moves.
    void reorderALargeCategory_data() { addTables(); }
    void reorderALargeCategory()
    {
        QFETCH(bool, local);
        constexpr int kInCategory = 2000;
        f.seedLargeLibrary(local, ownerFor(local), kInCategory, 1);
        f.startProviders();
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == kInCategory; }));
        QStringList wanted = promptIds(f.prompts->state());
        std::reverse(wanted.begin(), wanted.end());
        runTask(f.prompts->reorderPrompts(wanted));
        QVERIFY(f.waitPrompts([&](const PromptListState &s) { return promptIds(s) == wanted; }));
        const SqlRows rows =
            f.db->select(QStringLiteral("SELECT id FROM \"%1\" ORDER BY sort_order").arg(promptTable(local)));
        QCOMPARE(rows.size(), kInCategory);
        QCOMPARE(rows.front().at(0).toText(), wanted.front());
        QCOMPARE(rows.back().at(0).toText(), wanted.back());
    }

    // The whole library put in category order (as the reorder screen hands
    // it over): nearly every row moves. The list shows the new order at once,
    // the window keeps turning while the rows are written, and the rows then
    // delivered hold the same order.
    void reorderTheWholeLibraryByCategory_data() { addTables(); }
    void reorderTheWholeLibraryByCategory()
    {
        QFETCH(bool, local);
        f.seedLargeLibrary(local, ownerFor(local), kLibrary, kCategories);
        f.startProviders();
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == kLibrary; }));
        QList<model::PromptEntry> byCategory = f.prompts->state().prompts;
        std::stable_sort(byCategory.begin(), byCategory.end(),
                         [](const model::PromptEntry &a, const model::PromptEntry &b) {
                             return a.categoryId < b.categoryId;
                         });
        QStringList wanted;
        for (const model::PromptEntry &p : std::as_const(byCategory))
            wanted << p.id;
        QVERIFY(wanted != promptIds(f.prompts->state()));

        const QHash<QString, double> before = f.prompts->knownSortOrders();
        qint64 moving = 0;
        for (qsizetype j = 0; j < wanted.size(); ++j)
            moving += before.value(wanted.at(j)) != double(j) ? 1 : 0;
        QVERIFY(moving > kLibrary / 2);

        QList<QStringList> shown;
        connect(f.prompts.get(), &PromptsProvider::stateChanged, this,
                [&shown](const PromptListState &s) { shown << promptIds(s); });
        int turns = 0;
        QTimer turn;
        connect(&turn, &QTimer::timeout, this, [&turns] { ++turns; });
        turn.start(0);
        auto reordering = f.prompts->reorderPrompts(wanted);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.front(), wanted);
        runTask(std::move(reordering));
        turn.stop();
        QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
        QVERIFY(f.waitPrompts([&](const PromptListState &s) { return promptIds(s) == wanted; }));
        for (const QStringList &ids : std::as_const(shown))
            QCOMPARE(ids, wanted);
        const SqlRows rows =
            f.db->select(QStringLiteral("SELECT id FROM \"%1\" ORDER BY sort_order").arg(promptTable(local)));
        QStringList stored;
        for (const SqlRow &row : rows)
            stored << row.at(0).toText();
        QCOMPARE(stored, wanted);
        // Each row that moved, and only those, is stamped by this device at one time.
        const QString t = promptTable(local);
        QCOMPARE(f.count(t, QStringLiteral("last_modified_by IS NOT 'seed'")), moving);
        QCOMPARE(f.count(t, QStringLiteral("last_modified_by IS NOT 'seed' AND updated_at = (SELECT max(updated_at) "
                                           "FROM \"%1\")").arg(t)),
                 moving);
    }

    // A batch of thousands of writes runs in steps in one transaction: a
    // write that fails at its end leaves every row as it was.
    void aSteppedBatchFailsAsAWhole()
    {
        const QStringList ids = f.seedLargeLibrary(true, f.deviceId(), kLibrary, kCategories);
        Batch batch;
        for (const QString &id : ids)
            batch.add(Statement{QStringLiteral("UPDATE \"%1\" SET title = 'renamed' WHERE id = ?")
                                    .arg(PromptEntriesLocalTable::tableName()),
                                {id}});
        batch.add([](SqliteConnection &) { throw AppException(QStringLiteral("the last write fails")); });
        QVERIFY(batch.size() > AppDatabase::kBatchOpsInOnePiece);
        QVERIFY_THROWS_EXCEPTION(AppException, runTask(f.db->run(std::move(batch))));
        QCOMPARE(f.count(PromptEntriesLocalTable::tableName(), QStringLiteral("title = 'renamed'")), qint64(0));
        QCOMPARE(f.count(PromptEntriesLocalTable::tableName()), qint64(kLibrary));
    }

    // "Delete all data" over a large local library leaves nothing behind.
    void deleteAllDataOfALargeLibrary()
    {
        f.seedLargeLibrary(true, f.deviceId(), kLibrary, kCategories);
        runTask(deleteLocalData(*f.service, *f.db));
        QCOMPARE(f.count(PromptEntriesLocalTable::tableName()), qint64(0));
        QCOMPARE(f.count(PromptCategoriesLocalTable::tableName()), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestLargeLibrary)
#include "tst_largelibrary.moc"
