/*
 * Checks how database tables are described, read, written and addressed, using values built in
 * memory with no database opened. Helpers in the unnamed namespace build rows and flatten column
 * definitions into text, and the test slots compare what the data layer returns with literal
 * expectations. Reading goes from a hand-made SqlRow through readRow to a typed object; writing
 * goes from a companion through columnValues to a statement's text and parameters. Several
 * expectations are tied to column order, so reordering a table's columns means changing
 * categoryRow and the expected lists together.
 */
#include "data/categorylooks.h"
#include "data/statements.h"
#include "data/storedtime.h"
#include "data/tables.h"
#include "data/tablewrites.h"

#include <QTest>

#include <limits>

using namespace db;

namespace {
// Names and values are matched by position, so both lists must have the same order and length.
SqlRow rowOf(const QStringList &columns, const QList<SqlValue> &values)
{
    return SqlRow(std::make_shared<QStringList>(columns), values);
}

// The defaults make a row that reads without error, so a test passes just the cells it wants to
// bend. The default sort order is an integer although the column is REAL, which lets
// readsAndPrintsARow check that 3 is read as 3.0.
SqlRow categoryRow(const QString &prefix = {}, SqlValue color = std::int64_t(16007990), SqlValue sortOrder = std::int64_t(3),
                   SqlValue name = QStringLiteral("Writing"), SqlValue created = QStringLiteral("2025-01-31T12:34:56.789Z"))
{
    QStringList cols;
    // With prefix "p" the column id becomes "p.id"; the dot is added here, so callers pass the
    // bare prefix.
    for (const GeneratedColumn &c : PromptCategoriesTable::columns())
        cols << (prefix.isEmpty() ? c.name : prefix + QLatin1Char('.') + c.name);
    // Eleven values in the order of PromptCategoriesTable::columns(). The one created argument
    // fills both created_at and updated_at, so a bad time spoils both cells, and the default
    // SqlValue is the NULL of deleted_at.
    return rowOf(cols, {QStringLiteral("c1"), QStringLiteral("u1"), QStringLiteral("c1"), name, color, std::int64_t(983627),
                        created, created, SqlValue(), sortOrder, QStringLiteral("d1")});
}

// One line a column of a table: name, type, then what else holds of it.
template <class Table>
QStringList describe()
{
    // Kept to compare with each column's own tableName: a column that names another table gets an
    // " in ..." ending, which no expected list has. This catches a local table whose columns still
    // point at its twin.
    const QString table = Table::tableName();
    QStringList out;
    for (const GeneratedColumn &c : Table::columns()) {
        QString line = c.name + QLatin1Char(' ') + c.sqlType;
        if (c.nullable)
            line += QStringLiteral(" null");
        if (c.requiredOnInsert)
            line += QStringLiteral(" required");
        if (c.hasConverter)
            line += QStringLiteral(" time");
        if (c.hasClientDefault)
            line += QStringLiteral(" default");
        if (c.tableName != table)
            line += QStringLiteral(" in ") + c.tableName;
        out << line;
    }
    return out;
}

// One list serves both the table and its local twin, so a column added to just one of them fails a
// test. The id is neither null nor required: it may be left out of an insert because a client
// default exists for it.
const QStringList kCategoryColumns{"id TEXT default",
                                   "user_id TEXT required",
                                   "origin_id TEXT required",
                                   "name TEXT required",
                                   "color INTEGER required",
                                   "icon INTEGER required",
                                   "created_at TEXT required time",
                                   "updated_at TEXT required time",
                                   "deleted_at TEXT null time",
                                   "sort_order REAL required",
                                   "last_modified_by TEXT null"};
const QStringList kEntryColumns{"id TEXT default",
                                "user_id TEXT required",
                                "origin_id TEXT required",
                                "category_id TEXT required",
                                "title TEXT required",
                                "prompt TEXT required",
                                "created_at TEXT required time",
                                "updated_at TEXT required time",
                                "deleted_at TEXT null time",
                                "sort_order REAL required",
                                "last_modified_by TEXT null"};
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data first fills the table for
// the slot of the same name without that ending. QFETCH looks columns up by name and type, so the
// names in both slots must agree.
class TestTables final : public QObject {
    Q_OBJECT
private slots:
    // The definitions the schema and the statements are built from.
    void columnDefinitions_data()
    {
        QTest::addColumn<QStringList>("described");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("categories") << describe<PromptCategoriesTable>() << kCategoryColumns;
        QTest::newRow("local categories") << describe<PromptCategoriesLocalTable>() << kCategoryColumns;
        QTest::newRow("prompts") << describe<PromptEntriesTable>() << kEntryColumns;
        QTest::newRow("local prompts") << describe<PromptEntriesLocalTable>() << kEntryColumns;
    }
    void columnDefinitions()
    {
        QFETCH(QStringList, described);
        QFETCH(QStringList, expected);
        // Comparing lists with one line a column lets a failure point at the first column that
        // differs.
        QCOMPARE(described, expected);
    }

    // A prompt companion carries every column into its local twin, rowid left behind.
    void localCopyCarriesEveryColumn()
    {
        // Every field is set because columnValues leaves absent ones out; a field forgotten here
        // would go unchecked and make the count below fall short of 11.
        PromptEntriesCompanion c;
        c.id = QStringLiteral("p1");
        c.userId = QStringLiteral("u1");
        c.originId = QStringLiteral("o1");
        c.categoryId = QStringLiteral("c1");
        c.title = QStringLiteral("Title");
        c.prompt = QStringLiteral("Body");
        c.createdAt = *DateTime::parseIso(u"2025-01-31T12:34:56.789Z");
        c.updatedAt = *DateTime::parseIso(u"2025-02-01T00:00:00.000Z");
        // Present but null: the outer value is set and the optional inside is empty, so deleted_at
        // is carried over as NULL and not skipped.
        c.deletedAt = std::optional<DateTime>();
        c.sortOrder = 2.5;
        c.lastModifiedBy = std::optional<QString>(QStringLiteral("d1"));
        c.rowid = qint64(7);
        const PromptEntriesLocalCompanion local = toLocalCompanion(c);
        QCOMPARE(local.columnValues(), c.columnValues());
        // The source has its rowid set and still must give the same 11 pairs, so columnValues does
        // not list rowid. That is why the copy's rowid needs its own check.
        QCOMPARE(local.columnValues().size(), 11);
        QVERIFY(!local.rowid.present());
    }

    void readsAndPrintsARow()
    {
        const PromptCategory row = PromptCategoriesTable::readRow(categoryRow());
        QCOMPARE(row.sortOrder, 3.0);
        QCOMPARE(row.toString(),
                 QStringLiteral("PromptCategory(id: c1, userId: u1, originId: c1, name: Writing, color: 16007990, icon: 983627, "
                                "createdAt: 2025-01-31 12:34:56.789Z, updatedAt: 2025-01-31 12:34:56.789Z, deletedAt: null, "
                                "sortOrder: 3.0, lastModifiedBy: d1)"));
        // JSON holds the time as milliseconds since 1970 in UTC: 1738326896 seconds and 789
        // milliseconds is 2025-01-31 12:34:56.789.
        QCOMPARE(row.toJson().value(QStringLiteral("createdAt")).toDouble(), 1738326896789.0);
        // isNull is false for a missing key, so this also checks that deletedAt is written out as
        // an explicit null.
        QVERIFY(row.toJson().value(QStringLiteral("deletedAt")).isNull());
        const PromptCategoryLocal local = PromptCategoriesLocalTable::readRow(categoryRow());
        QVERIFY(local.toString().startsWith(QStringLiteral("PromptCategoryLocal(")));
    }

    void readConversions_data()
    {
        // Cells are wrapped in SqlValue because a test table takes values of exactly the declared
        // column type; a bare string or number would be refused.
        QTest::addColumn<SqlValue>("color");
        QTest::addColumn<SqlValue>("sortOrder");
        QTest::addColumn<SqlValue>("name");
        QTest::addColumn<SqlValue>("created");
        QTest::addColumn<bool>("ok");
        const SqlValue t = QStringLiteral("2025-01-31T12:34:56.789Z");
        QTest::newRow("colour as text") << SqlValue(QStringLiteral("16007990")) << SqlValue(1.5) << SqlValue(QStringLiteral("n")) << t << true;
        // 16007990.9 loses its fraction and reads as 16007990, where rounding would give 16007991.
        QTest::newRow("colour as real truncates") << SqlValue(16007990.9) << SqlValue(std::int64_t(0)) << SqlValue(QStringLiteral("n")) << t << true;
        QTest::newRow("NULL name") << SqlValue(std::int64_t(1)) << SqlValue(0.0) << SqlValue() << t << false;
        // Text is accepted for the colour but not for the sort order, so the two numeric columns
        // convert by different rules.
        QTest::newRow("text sort order") << SqlValue(std::int64_t(1)) << SqlValue(QStringLiteral("1")) << SqlValue(QStringLiteral("n")) << t << false;
        QTest::newRow("bad time") << SqlValue(std::int64_t(1)) << SqlValue(0.0) << SqlValue(QStringLiteral("n")) << SqlValue(QStringLiteral("soon")) << false;
    }
    void readConversions()
    {
        QFETCH(SqlValue, color);
        QFETCH(SqlValue, sortOrder);
        QFETCH(SqlValue, name);
        QFETCH(SqlValue, created);
        QFETCH(bool, ok);
        bool read = true;
        try {
            const PromptCategory r = PromptCategoriesTable::readRow(categoryRow({}, color, sortOrder, name, created));
            // Reached only when readRow does not throw, so the colour of 1 in the failing rows is
            // never compared. Rows marked ok must all carry some form of 16007990.
            QCOMPARE(r.color, 16007990);
        } catch (const RowReadError &) {
            read = false;
        }
        QCOMPARE(read, ok);
    }

    // A colour that is no integer (a synced row is JSON another device
    // wrote) reads as the default colour instead of losing the category;
    // a real beyond the 64-bit range is no integer either.
    void colourWithoutAnIntegerReadsAsTheDefault_data()
    {
        QTest::addColumn<SqlValue>("color");
        QTest::addColumn<qint64>("read");
        QTest::newRow("NULL") << SqlValue() << kDefaultCategoryColor;
        QTest::newRow("a word") << SqlValue(QStringLiteral("red")) << kDefaultCategoryColor;
        QTest::newRow("1e300") << SqlValue(1e300) << kDefaultCategoryColor;
        QTest::newRow("-1e300") << SqlValue(-1e300) << kDefaultCategoryColor;
        // One above the largest qint64, 9223372036854775807. That maximum has no exact double and
        // rounds up to 2^63, so a range check written as "not greater than the maximum" in doubles
        // would let this value through to an overflowing cast.
        QTest::newRow("2^63") << SqlValue(9223372036854775808.0) << kDefaultCategoryColor;
        QTest::newRow("infinity") << SqlValue(std::numeric_limits<double>::infinity()) << kDefaultCategoryColor;
        // The lower bound is exact as a double and is itself a valid qint64, so the range is
        // closed below and open above.
        QTest::newRow("-2^63 is an integer") << SqlValue(-9223372036854775808.0) << std::numeric_limits<qint64>::min();
        // Reading does not clamp: -1 is an integer and comes back unchanged. The qint64 cast
        // matches the declared column type, which a plain int would not.
        QTest::newRow("an integer out of range stays for the screens") << SqlValue(std::int64_t(-1)) << qint64(-1);
    }
    void colourWithoutAnIntegerReadsAsTheDefault()
    {
        QFETCH(SqlValue, color);
        QFETCH(qint64, read);
        const PromptCategory r =
            PromptCategoriesTable::readRow(categoryRow({}, color, SqlValue(0.0), SqlValue(QStringLiteral("n")),
                                                       SqlValue(QStringLiteral("2025-01-31T12:34:56.789Z"))));
        QCOMPARE(r.color, read);
        // The icon comes right after the colour in the row, so this shows that falling back on the
        // colour leaves its neighbour as stored.
        QCOMPARE(r.icon, qint64(983627));
    }

    void readsUnderATablePrefix()
    {
        // Columns are named "p.id" and so on, as in a join, and readRow gets the prefix without
        // the dot.
        QCOMPARE(PromptCategoriesTable::readRow(categoryRow(QStringLiteral("p")), QStringLiteral("p")).id, QStringLiteral("c1"));
    }

    // An absent field is a problem only on insert, since an update leaves that column as it is. A
    // null name is a problem both ways, because it would be written. Problems carry the field name
    // sortOrder, not the column name sort_order.
    void integrity_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<bool>("dropSortOrder");
        QTest::addColumn<bool>("nullName");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("complete insert") << true << false << false << QStringList{};
        QTest::newRow("insert without sort order") << true << true << false << QStringList{"sortOrder"};
        QTest::newRow("update without sort order") << false << true << false << QStringList{};
        QTest::newRow("null name on insert") << true << false << true << QStringList{"name"};
        QTest::newRow("null name on update") << false << false << true << QStringList{"name"};
    }
    void integrity()
    {
        QFETCH(bool, inserting);
        QFETCH(bool, dropSortOrder);
        QFETCH(bool, nullName);
        QFETCH(QStringList, problems);
        // The id and both times stay unset, and the complete insert still expects no problem, so
        // checkIntegrity does not report those as missing.
        PromptCategoriesCompanion c;
        c.userId = QStringLiteral("u");
        c.originId = QStringLiteral("o");
        // QString() is null, which differs from an empty string; the test covers the null one.
        c.name = nullName ? QString() : QStringLiteral("n");
        c.color = qint64(1);
        c.icon = qint64(2);
        if (!dropSortOrder)
            c.sortOrder = 0.0;
        QStringList fields;
        for (const IntegrityProblem &p : PromptCategoriesTable::checkIntegrity(c, inserting))
            fields << p.field;
        QCOMPARE(fields, problems);
    }

    void companionColumnsAndPrinting()
    {
        PromptEntriesCompanion c;
        c.id = QStringLiteral("p1");
        c.deletedAt = std::optional<DateTime>();
        const ColumnValues v = c.columnValues();
        // Two of the eleven columns: id, and deleted_at because it is present with a null. Absent
        // fields give no pair, which keeps an update from overwriting columns nobody set.
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[1].first, QStringLiteral("deleted_at"));
        QVERIFY(v[1].second.isNull());
        // Unlike columnValues, the printed form names absent fields too, and ends with rowid.
        QVERIFY(c.toString().startsWith(QStringLiteral("PromptEntriesCompanion(id: Value(p1), userId: Value.absent(), ")));
        QVERIFY(c.toString().endsWith(QStringLiteral("deletedAt: Value(null), sortOrder: Value.absent(), "
                                                     "lastModifiedBy: Value.absent(), rowid: Value.absent())")));
        QVERIFY(PromptEntriesCompanion().columnValues().isEmpty());
        // An UPDATE with nothing to set is not valid SQL, so the statement comes back with empty
        // text, which a caller can test for before running it.
        QVERIFY(updateStatement(PromptEntriesTable::tableName(), {}, whereIdEquals(QStringLiteral("x"))).sql.isEmpty());
    }

    void insertStatementText_data()
    {
        QTest::addColumn<bool>("orIgnore");
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << false << QStringLiteral("INSERT INTO \"prompt_entries\" (\"id\", \"title\") VALUES (?, ?)");
        QTest::newRow("or ignore") << true
                                   << QStringLiteral("INSERT OR IGNORE INTO \"prompt_entries\" (\"id\", \"title\") VALUES (?, ?)");
    }
    void insertStatementText()
    {
        QFETCH(bool, orIgnore);
        QFETCH(QString, sql);
        PromptEntriesCompanion c;
        c.id = QStringLiteral("p1");
        c.title = QStringLiteral("T");
        // Values travel as parameters in the order of the quoted column names, one question mark
        // for each; orIgnore changes the text alone.
        const Statement s = insertStatement(PromptEntriesTable::tableName(), c.columnValues(), orIgnore);
        QCOMPARE(s.sql, sql);
        QCOMPARE(s.params, SqlParams({QStringLiteral("p1"), QStringLiteral("T")}));
    }

    void storedTimeIsUtc()
    {
        // 13:34:56.789 at +01:00 is 12:34:56.789 in UTC. Going through toLocal makes the stored
        // text independent of the time zone of the machine running the test.
        const auto local = DateTime::parseIso(u"2025-01-31T13:34:56.789+01:00")->toLocal();
        QCOMPARE(dateTimeToStoredText(local), QStringLiteral("2025-01-31T12:34:56.789Z"));
        // Reading stored text gives a UTC time, so the comparison is with local.toUtc() and not
        // with local itself.
        QCOMPARE(*dateTimeFromText(dateTimeToStoredText(local)), local.toUtc());
        // Normalizing changes three things here: the space becomes T, the fraction .78 is padded
        // to .780, and +00 becomes Z.
        QCOMPARE(normalizeStoredTime(QStringLiteral("2025-01-31 12:34:56.78+00")), QStringLiteral("2025-01-31T12:34:56.780Z"));
    }

    void newIdsAreVersion4()
    {
        // 36 characters are 32 hexadecimal digits and four dashes. Index 14 is the version digit
        // and index 19 the variant digit, one of 8, 9, a or b. Lower case also matters to
        // textPlace, which packs only lower-case UUIDs into 16 bytes.
        const QString id = newUuidDefault();
        QCOMPARE(id.size(), 36);
        QCOMPARE(id[14], QLatin1Char('4'));
        QVERIFY(QStringLiteral("89ab").contains(id[19]));
        QCOMPARE(id, id.toLower());
        QVERIFY(id != newUuidDefault());
    }

    // The place of a body kept in the database names its table and id again; a lower-case UUID takes its
    // 16 bytes, any other id its text.
    void textPlacesNameTheirRow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("id");
        // One byte is added to the id whichever table it is: 1 + 16 = 17 for a packed UUID, 1 + 36
        // = 37 for the same length kept as text.
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("uuid") << QStringLiteral("prompt_entries") << QStringLiteral("0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f0a94")
                              << qsizetype(17);
        QTest::newRow("uuid, local") << QStringLiteral("prompt_entries_local")
                                     << QStringLiteral("00000000-0000-4000-8000-ffffffffffff") << qsizetype(17);
        // Sixteen bytes cannot remember letter case, so a packed upper-case id would come back in
        // lower case and no longer match its row.
        QTest::newRow("upper-case uuid") << QStringLiteral("prompt_entries")
                                         << QStringLiteral("0F8E4C2A-9B1D-4E7F-A3C5-6D2B8E1F0A94") << qsizetype(37);
        QTest::newRow("braced uuid") << QStringLiteral("prompt_entries")
                                     << QStringLiteral("{0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f0a9}") << qsizetype(38);
        // Packing depends on the form alone, not on the version digit, so the nil UUID is packed
        // as well.
        QTest::newRow("nil uuid") << QStringLiteral("prompt_entries")
                                  << QStringLiteral("00000000-0000-0000-0000-000000000000") << qsizetype(17);
        // The digits would fit in 16 bytes, but the moved dash would be lost on the way back, so
        // the id stays text.
        QTest::newRow("36 characters, a dash moved") << QStringLiteral("prompt_entries")
                                                     << QStringLiteral("0f8e4c2a9-b1d-4e7f-a3c5-6d2b8e1f0a94") << qsizetype(37);
        QTest::newRow("36 characters, not hexadecimal") << QStringLiteral("prompt_entries")
                                                        << QStringLiteral("0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f0a9g") << qsizetype(37);
        QTest::newRow("other id") << QStringLiteral("prompt_entries_local") << QStringLiteral("p01406") << qsizetype(7);
        // The length counts UTF-8 bytes, not characters: ö and ß take two each, so five characters
        // give 7 bytes, plus one.
        QTest::newRow("non-ascii id") << QStringLiteral("prompt_entries") << QStringLiteral("größe") << qsizetype(8);
    }
    void textPlacesNameTheirRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, id);
        QFETCH(qsizetype, bytes);
        const QByteArray place = textPlace(table, id);
        QCOMPARE(place.size(), bytes);
        const auto where = tableAndIdOfPlace(place);
        // Checked before the dereferences below, since a place that cannot be decoded gives an
        // empty result.
        QVERIFY(where);
        QCOMPARE(where->first, table);
        QCOMPARE(where->second, id);
        // Malformed places give no result: one is empty, the other starts with a byte of 9, which
        // stands for no known table.
        QVERIFY(!tableAndIdOfPlace(QByteArray()));
        QVERIFY(!tableAndIdOfPlace(QByteArray(1, char(9)) + "x"));
    }

    void createTableSqlHasTheColumns()
    {
        // Nullability follows the column definitions: only deleted_at and last_modified_by may be
        // NULL. The id has no DEFAULT clause, so the database will not supply one and an insert
        // must carry it.
        QCOMPARE(createTableSql(QStringLiteral("prompt_entries_local")),
                 QStringLiteral("CREATE TABLE IF NOT EXISTS \"prompt_entries_local\" (\"id\" TEXT NOT NULL, \"user_id\" TEXT NOT NULL, "
                                "\"origin_id\" TEXT NOT NULL, \"category_id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, "
                                "\"prompt\" TEXT NOT NULL, \"created_at\" TEXT NOT NULL, \"updated_at\" TEXT NOT NULL, "
                                "\"deleted_at\" TEXT NULL, \"sort_order\" REAL NOT NULL, \"last_modified_by\" TEXT NULL, "
                                "PRIMARY KEY (\"id\"))"));
    }
};

// Runs the tests without creating an application object, so a test added here cannot count on one
// or on its event loop. The moc include after it is needed because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_APPLESS_MAIN(TestTables)
#include "tst_tables.moc"
