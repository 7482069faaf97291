/*
 * Checks that setting new rows on PromptListModel turns the old list into the new one through
 * row-level steps instead of a reset. Each case writes both lists as short strings; rowsOf builds
 * rows from them and specOf reads the titles back, so a finished list can be compared with the
 * string it came from. One test compares the model's own counts of steps, the other the rows named
 * by its dataChanged signals. Both set the rows twice and look at the second update.
 */
#include "library/promptlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows named by a letter; a letter followed by "*" is the same row with changed data.
QList<PromptRow> rowsOf(const QString &spec)
{
    QList<PromptRow> rows;
    for (const QString &token : spec.split(u' ', Qt::SkipEmptyParts)) {
        PromptRow row;
        // The id is what makes two rows the same: "b" and "b*" both get id "b" but different
        // titles, so the pair reads as a data change, not a removal and an insertion.
        row.prompt.id = token.left(1);
        row.prompt.title = token;
        rows << row;
    }
    return rows;
}

QString specOf(const PromptListModel &model)
{
    QStringList tokens;
    for (int i = 0; i < model.rowCount(); ++i)
        tokens << model.data(model.index(i), PromptListModel::TitleRole).toString();
    return tokens.join(u' ');
}

} // namespace

class TestKeyedRowsModel final : public QObject {
    Q_OBJECT

private slots:
    void followsByRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removedRanges");
        QTest::addColumn<int>("insertedRanges");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changed");
        QTest::newRow("first delivery") << "" << "a b c" << 0 << 1 << 0 << 0;
        QTest::newRow("insert in the middle") << "a c" << "a b c" << 0 << 1 << 0 << 0;
        QTest::newRow("two runs removed") << "a b c d e" << "a c e" << 2 << 0 << 0 << 0;
        QTest::newRow("a run removed") << "a b c d e" << "a e" << 1 << 0 << 0 << 0;
        QTest::newRow("move to the top") << "a b c d" << "d a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("swap") << "a b" << "b a" << 0 << 0 << 1 << 0;
        QTest::newRow("data change only") << "a b c" << "a b* c" << 0 << 0 << 0 << 1;
        QTest::newRow("moved and changed") << "a b c" << "c* a b" << 0 << 0 << 1 << 1;
        // Removing a and c takes two ranges, as b stays between them, and leaves b d. One move
        // puts d before b, e and f go in at opposite ends as two ranges, and d* is the one changed
        // row.
        QTest::newRow("everything at once") << "a b c d" << "e d* b f" << 2 << 2 << 1 << 1;
        QTest::newRow("emptied") << "a b c" << "" << 1 << 0 << 0 << 0;
        QTest::newRow("narrowed, one changed") << "a b c d e"
                                               << "b* d" << 3 << 0 << 0 << 1;
        QTest::newRow("widened, one changed") << "b d"
                                              << "a b* c d e" << 0 << 3 << 0 << 1;
    }
    void followsByRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, removedRanges);
        QFETCH(int, insertedRanges);
        QFETCH(int, moves);
        QFETCH(int, changed);
        PromptListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        // The spies start after the first setRows, so they record the second update alone. For
        // "first delivery" that update fills an empty model, and even this must come without a
        // reset.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        model.setRows(rowsOf(after));
        QCOMPARE(specOf(model), after);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(model.lastUpdate().removedRanges, removedRanges);
        QCOMPARE(model.lastUpdate().insertedRanges, insertedRanges);
        QCOMPARE(model.lastUpdate().moves, moves);
        QCOMPARE(model.lastUpdate().changedRows, changed);
    }

    // Changed rows next to each other are announced as one range.
    void changesComeInRanges_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("one run") << "a b c d" << "a* b* c* d" << QStringList{"0-2"};
        QTest::newRow("two runs") << "a b c d e" << "a* b* c d* e*" << QStringList{"0-1", "3-4"};
        QTest::newRow("every row") << "a b c" << "a* b* c*" << QStringList{"0-2"};
        // The numbers are rows of the finished list: b and c were rows 1 and 2, but once d has
        // moved ahead of them they are announced as 2-3. The unchanged d at row 1 keeps a* in a
        // range of its own.
        QTest::newRow("a move between") << "a b c d" << "a* d b* c*" << QStringList{"0-0", "2-3"};
        QTest::newRow("an insertion between") << "a b c" << "a* x b* c*" << QStringList{"0-0", "2-3"};
    }
    void changesComeInRanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, ranges);
        PromptListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsOf(after));
        QCOMPARE(specOf(model), after);
        QStringList seen;
        for (const QList<QVariant> &signal : changes)
            seen << QStringLiteral("%1-%2").arg(signal.at(0).toModelIndex().row()).arg(signal.at(1).toModelIndex().row());
        // Comparing whole lists also checks the order of the signals, from the top of the list
        // down.
        QCOMPARE(seen, ranges);
    }
};

QTEST_GUILESS_MAIN(TestKeyedRowsModel)
#include "tst_keyedrowsmodel.moc"
