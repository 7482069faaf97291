// The staging statements of data/stagedrows.h on a real database file with
// the sync core: the copy of synced rows into their local twins, the reads
// of staged and account rows, and rows written in column order.

#include "../account/stagingfixture.h"
#include "data/stagedrows.h"
#include "data/tables.h"
#include "testsupport.h"

#include <QtTest>

using db::TableShape;

namespace {

// Synced rows are seeded under the two user ids, while staged rows normally stand under the device
// id, so a row that is copied across has to change its user_id.
const QString kUser = QStringLiteral("user-aaaa");
const QString kOther = QStringLiteral("user-bbbb");
const QString kDevice = QStringLiteral("device-1");

QString tableOf(TableShape shape, bool local) { return local ? db::localTableName(shape) : db::syncedTableName(shape); }

// Every column of every row of userId in table, user_id left out, by id.
QStringList dump(StagingFixture &f, const QString &table, const QString &userId)
{
    QStringList out;
    // The prefix test has to hold for the synced table and for its local twin, since callers pass
    // both. Any other name is read with the prompt columns.
    const auto shape =
        table.startsWith(QLatin1String("prompt_categories")) ? TableShape::Categories : TableShape::Prompts;
    // Ids sort as text, so r10 comes before r2. That is enough here, because both sides of a
    // comparison are sorted the same way.
    for (const SqlRow &row : f.db->pool().read(
             QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE user_id = ? ORDER BY id"), {userId})) {
        QStringList values;
        // Columns are picked by name in the order of the column table, not in the order SELECT *
        // returns them, so two tables with another physical order still give equal text.
        for (const QString &column : db::columnNames(shape)) {
            if (column != QLatin1String("user_id"))
                values << column + u'=' + row.value(column).toText();
        }
        out << values.join(u';');
    }
    return out;
}

// Fills table with rows prefix0, prefix1 and so on, whose values vary with i so that a swapped or
// dropped column shows in a dump. Category r7, for example, gets color 7, sort_order 3.5, a
// deleted_at (7 % 7 is 0) and last_modified_by "dev" (7 % 3 is 1). The same prefix and index give
// the same values in any table of that shape.
void seed(StagingFixture &f, TableShape shape, const QString &table, const QString &userId, int count,
          const QString &prefix)
{
    f.write([&](SqliteConnection &c) {
        for (int i = 0; i < count; ++i) {
            const QString id = prefix + QString::number(i);
            // The seconds run backwards: r0 gets :59, r59 gets :00, and r60 gets :59 again. Age
            // order therefore differs from insert order, and more than 60 rows bring equal times.
            // The padding to two digits keeps text order equal to time order.
            const QString created = QStringLiteral("2025-01-01T00:00:%1.000Z").arg(59 - i % 60, 2, 10, QChar(u'0'));
            if (shape == TableShape::Categories) {
                c.execute(QStringLiteral("INSERT INTO ") + table
                              + QStringLiteral(" (id, user_id, origin_id, name, color, icon, created_at, updated_at, "
                                               "deleted_at, sort_order, last_modified_by) VALUES (?, ?, ?, ?, ?, ?, "
                                               "?, ?, ?, ?, ?)"),
                          {id, userId, QStringLiteral("o-") + id, QStringLiteral("Name ") + id, qint64(i),
                           qint64(983627), created, QStringLiteral("2025-02-01T00:00:00.000Z"),
                           i % 7 == 0 ? SqlValue(QStringLiteral("2025-03-01T00:00:00.000Z")) : SqlValue(), i * 0.5,
                           i % 3 == 0 ? SqlValue() : SqlValue(QStringLiteral("dev"))});
            } else {
                // Every fifth prompt has a NULL origin_id, and sort orders run downwards from
                // zero, so NULLs and negative numbers pass through the statements too.
                c.execute(QStringLiteral("INSERT INTO ") + table
                              + QStringLiteral(" (id, user_id, origin_id, category_id, title, prompt, created_at, "
                                               "updated_at, deleted_at, sort_order, last_modified_by) VALUES (?, ?, ?, "
                                               "?, ?, ?, ?, ?, ?, ?, ?)"),
                          {id, userId, i % 5 == 0 ? SqlValue() : SqlValue(QStringLiteral("o-") + id),
                           QStringLiteral("c") + QString::number(i % 9), QStringLiteral("Title ") + id,
                           QStringLiteral("Body of ") + id, created, QStringLiteral("2025-02-01T00:00:00.000Z"),
                           i % 7 == 0 ? SqlValue(QStringLiteral("2025-03-01T00:00:00.000Z")) : SqlValue(), -i * 1.0,
                           QStringLiteral("dev")});
            }
        }
    });
}

} // namespace

class TestStagedRows final : public QObject {
    Q_OBJECT

private slots:
    // Supplies the rows for the tests that run once per shape. QtTest takes a slot ending in _data
    // as a data function, so this is not run as a test itself. The enum travels as an int and each
    // test casts it back.
    void shapes_data()
    {
        QTest::addColumn<int>("shapeNumber");
        QTest::newRow("categories") << int(TableShape::Categories);
        QTest::newRow("prompts") << int(TableShape::Prompts);
    }

    // The names come from the column table, in its order.
    void columnNamesFollowTheColumnTable_data() { shapes_data(); }
    void columnNamesFollowTheColumnTable()
    {
        QFETCH(int, shapeNumber);
        const auto shape = TableShape(shapeNumber);
        const QList<db::GeneratedColumn> &columns =
            shape == TableShape::Categories ? db::PromptCategoriesTable::columns() : db::PromptEntriesTable::columns();
        QStringList expected;
        for (const db::GeneratedColumn &c : columns)
            expected << c.name;
        QCOMPARE(db::columnNames(shape), expected);
        QCOMPARE(db::columnList(shape), expected.join(QStringLiteral(", ")));
        // The id has to be the first column: the insert test below replaces position 0 to give a
        // row another id.
        QCOMPARE(db::columnIndex(shape, QStringLiteral("id")), 0);
        QCOMPARE(db::columnIndex(shape, QStringLiteral("updated_at")), expected.indexOf(QStringLiteral("updated_at")));
        // An unknown name throws, so a caller never gets an index that points at nothing.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, db::columnIndex(shape, QStringLiteral("bogus")));
    }

    // A whole library goes over with every column as it was, under the
    // device's id, and no other user's row goes with it.
    void theCopyTakesEveryColumnOfOneUser_data() { shapes_data(); }
    void theCopyTakesEveryColumnOfOneUser()
    {
        QFETCH(int, shapeNumber);
        const auto shape = TableShape(shapeNumber);
        StagingFixture f;
        const int count = testsupport::largeCount(4000);
        seed(f, shape, tableOf(shape, false), kUser, count, QStringLiteral("r"));
        // These ten rows are the ones that would show up if the copy ignored the user.
        seed(f, shape, tableOf(shape, false), kOther, 10, QStringLiteral("x"));
        f.write([&](SqliteConnection &c) { db::copySyncedRowsToLocal(c, shape, kUser, kDevice); });
        const QStringList copied = dump(f, tableOf(shape, true), kDevice);
        QCOMPARE(copied.size(), count);
        // dump leaves user_id out, which is why rows of the device and rows of the account can be
        // compared as a whole.
        QCOMPARE(copied, dump(f, tableOf(shape, false), kUser));
        // The twin must hold nothing under either account id: the copy writes the device's id in
        // place of the user's.
        QVERIFY(dump(f, tableOf(shape, true), kOther).isEmpty());
        QVERIFY(dump(f, tableOf(shape, true), kUser).isEmpty());
    }

    // Only the given rows go over, each replacing the staged row of its id.
    void theCopyOfSomeRowsReplacesTheirStagedRows_data() { shapes_data(); }
    void theCopyOfSomeRowsReplacesTheirStagedRows()
    {
        QFETCH(int, shapeNumber);
        const auto shape = TableShape(shapeNumber);
        StagingFixture f;
        seed(f, shape, tableOf(shape, false), kUser, 6, QStringLiteral("r"));
        // The synced table holds r0 to r5, the local twin r0 to r2. Copying r1 and r4 thus covers
        // both cases, a staged row that is replaced and one that is new.
        seed(f, shape, tableOf(shape, true), kDevice, 3, QStringLiteral("r"));
        f.write([&](SqliteConnection &c) {
            // Rows seeded with the same index are equal in both tables, so without this change a
            // replaced r1 could not be told from the old one.
            c.execute(QStringLiteral("UPDATE ") + tableOf(shape, false)
                      + QStringLiteral(" SET updated_at = '2026-01-01T00:00:00.000Z', sort_order = 42 WHERE id IN "
                                       "('r1', 'r4')"));
            db::replaceLocalRowsFromSynced(c, shape, kUser, kDevice, {QStringLiteral("r1"), QStringLiteral("r4")});
            // An empty id list must change nothing. Were it read as "all rows", r3 and r5 would
            // appear in the check below.
            db::replaceLocalRowsFromSynced(c, shape, kUser, kDevice, {});
        });
        QCOMPARE(f.column(QStringLiteral("SELECT id FROM ") + tableOf(shape, true)
                              + QStringLiteral(" WHERE user_id = ? ORDER BY id"),
                          {kDevice}),
                 (QStringList{"r0", "r1", "r2", "r4"}));
        // Only the copied rows carry the changed values; r0 and r2 still have the ones they were
        // staged with.
        QCOMPARE(f.column(QStringLiteral("SELECT id FROM ") + tableOf(shape, true)
                              + QStringLiteral(" WHERE user_id = ? AND sort_order = 42 AND updated_at LIKE '2026-%' "
                                               "ORDER BY id"),
                          {kDevice}),
                 (QStringList{"r1", "r4"}));
    }

    // Staged rows are read without user_id, every other column in column
    // order: the staging snapshot digests rows in this form.
    void stagedRowsReadEveryColumnButTheUser_data() { shapes_data(); }
    void stagedRowsReadEveryColumnButTheUser()
    {
        QFETCH(int, shapeNumber);
        const auto shape = TableShape(shapeNumber);
        StagingFixture f;
        // Seventy rows make the creation times repeat: r0 to r9 share theirs with r60 to r69, so
        // the order among equal times is tested as well.
        seed(f, shape, tableOf(shape, true), kDevice, 70, QStringLiteral("r"));
        seed(f, shape, tableOf(shape, true), kOther, 2, QStringLiteral("x"));
        SqlRows rows;
        SqlRows oldest;
        f.write([&](SqliteConnection &c) {
            rows = db::readStagedRows(c, shape, kDevice);
            oldest = db::readStagedRows(c, shape, kDevice, db::RowOrder::OldestFirst);
        });
        QCOMPARE(rows.size(), 70);
        QStringList expected = db::columnNames(shape);
        expected.removeAll(QStringLiteral("user_id"));
        // The size check above comes first because front() needs a row to look at.
        QCOMPARE(rows.front().columns(), expected);
        QStringList order;
        // The creation time has a fixed length, so sorting the joined text sorts by time and then
        // by id. OldestFirst has to break equal times by id to pass.
        for (const SqlRow &row : oldest)
            order << row.value(u"created_at").toText() + u' ' + row.value(u"id").toText();
        QStringList sorted = order;
        sorted.sort();
        QCOMPARE(order, sorted);
    }

    // SQLite can bind values but not table or column names. selectRowsOfUser must therefore accept
    // only names it knows, for the table as well as for each column of that table's shape.
    void onlyLibraryTablesAndTheirColumnsAreNamed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("another table") << "ps_crud" << QStringList{"id"};
        QTest::newRow("a statement for a table") << "prompt_entries; DROP TABLE x" << QStringList{"id"};
        QTest::newRow("a column of the other shape") << "prompt_categories" << QStringList{"id", "title"};
        QTest::newRow("an expression") << "prompt_entries_local" << QStringList{"id", "1; DROP TABLE x"};
        // An empty column list is refused too, as a SELECT needs at least one result column.
        QTest::newRow("no columns") << "prompt_entries" << QStringList{};
    }
    void onlyLibraryTablesAndTheirColumnsAreNamed()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        StagingFixture f;
        f.write([&](SqliteConnection &c) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, db::selectRowsOfUser(c, table, kUser, columns));
        });
    }

    // A row in column order goes in, reads back the same, and an update by
    // its id changes every other column.
    void rowsInColumnOrderAreInsertedAndUpdated_data() { shapes_data(); }
    void rowsInColumnOrderAreInsertedAndUpdated()
    {
        QFETCH(int, shapeNumber);
        const auto shape = TableShape(shapeNumber);
        StagingFixture f;
        seed(f, shape, tableOf(shape, false), kUser, 1, QStringLiteral("r"));
        SqlParams written;
        SqlParams changed;
        f.write([&](SqliteConnection &c) {
            const auto row = db::selectSyncedRow(c, shape, QStringLiteral("r0"));
            QVERIFY(row);
            written = row->values();
            // Position 0 is the id. The new id lets the copy go in while r0 is still there.
            written[0] = QStringLiteral("fresh");
            db::insertSyncedRow(c, shape, written);
            // rowValues asks for each column by name and returns the values in column order. Only
            // user_id and sort_order differ from the inserted row; the id stays, since it selects
            // the row to update.
            changed = db::rowValues(shape, [&](const QString &column) -> SqlValue {
                if (column == QLatin1String("id"))
                    return QStringLiteral("fresh");
                if (column == QLatin1String("user_id"))
                    return kOther;
                if (column == QLatin1String("sort_order"))
                    return 7.5;
                return written.value(db::columnIndex(shape, column));
            });
            db::updateSyncedRow(c, shape, changed);
            // Deleting r0 after the update lets the read below show that the delete took this row
            // and left "fresh" alone.
            db::deleteSyncedRow(c, shape, QStringLiteral("r0"));
        });
        QCOMPARE(written.size(), db::columnNames(shape).size());
        SqlParams back;
        // The rows are read in a write of their own, after the one that changed them has ended.
        f.write([&](SqliteConnection &c) {
            QVERIFY(!db::selectSyncedRow(c, shape, QStringLiteral("r0")));
            back = db::selectSyncedRow(c, shape, QStringLiteral("fresh"))->values();
        });
        QCOMPARE(back, changed);
        // The row moved to the other user, so user_id is among the columns an update writes.
        QCOMPARE(back.value(db::columnIndex(shape, QStringLiteral("user_id"))).toText(), kOther);
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The moc file is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestStagedRows)
#include "tst_stagedrows.moc"
