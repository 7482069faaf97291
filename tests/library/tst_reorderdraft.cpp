/*
 * Checks the pure functions behind reordering: grouping prompts by category, moving groups or
 * prompts within that draft, and merging the draft back into the full prompt list. Each test
 * builds a draft from the same constant prompts and categories, changes it, and compares a compact
 * text form or a list of ids. The functions return new lists, so a draft has to be reassigned
 * after each move and the shared constants stay as they are. No store or window is involved.
 */
#include "library/reorderdraft.h"

#include <QTest>

namespace {

model::PromptEntry prompt(const QString &id, const QString &categoryId, bool trashed = false)
{
    // A fixed time keeps the records the same on each run; a trashed prompt uses it as its
    // deletion time as well.
    const DateTime now = DateTime::fromMicros(1'700'000'000'000'000, true);
    return {id, id, id, "body of " + id, categoryId, now, trashed ? std::optional<DateTime>(now) : std::nullopt};
}

model::PromptCategory category(const QString &id)
{
    return {id, id, id.toUpper(), 0x2196F3, 983627, std::nullopt};
}

QStringList idsOf(const QList<model::PromptEntry> &prompts)
{
    QStringList ids;
    for (const model::PromptEntry &p : prompts)
        ids << p.id;
    return ids;
}

// Writes each group as its category id, a colon and its prompt ids, such as "a:a1,a2"; a group
// without prompts becomes "c:". One comparison thus covers the order of the groups and of their
// prompts.
QStringList shape(const QList<ReorderGroup> &groups)
{
    QStringList out;
    for (const ReorderGroup &g : groups)
        out << g.category.id + ":" + idsOf(g.prompts).join(',');
    return out;
}

// a1 a2 (trashed t1 between them) b1 b2; category c has no prompts.
const QList<model::PromptEntry> kPrompts{prompt("a1", "a"), prompt("t1", "a", true), prompt("b1", "b"),
                                         prompt("a2", "a"), prompt("b2", "b")};
const QList<model::PromptCategory> kCategories{category("a"), category("b"), category("c")};

} // namespace

class TestReorderDraft final : public QObject {
    Q_OBJECT

private slots:
    void groups_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every category, empty ones too") << true << QString() << QStringList{"a:a1,a2", "b:b1,b2", "c:"};
        QTest::newRow("the filter's category") << false << "b" << QStringList{"b:b1,b2"};
        // A filter that matches no category gives no group at all, not an empty one.
        QTest::newRow("a missing filter category") << false << "gone" << QStringList{};
    }
    void groups()
    {
        QFETCH(bool, all);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(shape(reorderdraft::groupsOf(kCategories, kPrompts, all, filter)), expected);
    }

    // An empty "what" moves a whole group; otherwise it names the category whose prompt moves.
    // "from" and "to" are list indexes.
    void moves_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // "to" is the index the group ends up at: moving a from 0 to 2 gives b, c, a.
        QTest::newRow("group down") << "" << 0 << 2 << QStringList{"b:b1,b2", "c:", "a:a1,a2"};
        QTest::newRow("group onto itself") << "" << 1 << 1 << QStringList{"a:a1,a2", "b:b1,b2", "c:"};
        // Three groups have the indexes 0 to 2, so a target of 3 leaves the draft unchanged.
        QTest::newRow("group out of range") << "" << 0 << 3 << QStringList{"a:a1,a2", "b:b1,b2", "c:"};
        QTest::newRow("prompt in its group") << "b" << 1 << 0 << QStringList{"a:a1,a2", "b:b2,b1", "c:"};
        QTest::newRow("prompt of a missing group") << "x" << 1 << 0 << QStringList{"a:a1,a2", "b:b1,b2", "c:"};
    }
    void moves()
    {
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        const QList<ReorderGroup> groups = reorderdraft::groupsOf(kCategories, kPrompts, true, {});
        const QList<ReorderGroup> moved = what.isEmpty() ? reorderdraft::moveGroup(groups, from, to)
                                                         : reorderdraft::movePrompt(groups, what, from, to);
        QCOMPARE(shape(moved), expected);
    }

    void withoutPrompt()
    {
        const QList<ReorderGroup> groups = reorderdraft::groupsOf(kCategories, kPrompts, true, {});
        QCOMPARE(shape(reorderdraft::withoutPrompt(groups, "a2")), (QStringList{"a:a1", "b:b1,b2", "c:"}));
    }

    // The drafted prompts fill the places drafted prompts held; the others stay.
    void mergedOrder_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("moveIn");
        QTest::addColumn<QStringList>("expected");
        // The draft reads a2 a1 b1 b2. Live prompts hold places 0, 2, 3 and 4 of a1 t1 b1 a2 b2,
        // so filling those in turn gives a2 t1 a1 b1 b2.
        QTest::newRow("a full draft gives its order") << true << QString() << "a"
                                                      << QStringList{"a2", "t1", "a1", "b1", "b2"};
        // The draft holds b2 b1 alone, which go into places 2 and 4; a1, t1 and a2 keep theirs.
        QTest::newRow("a filtered draft keeps the other prompts in place") << false << "b" << "b"
                                                                           << QStringList{"a1", "t1", "b2", "a2", "b1"};
        // Unmoved, the draft still groups the prompts by category.
        QTest::newRow("an unchanged draft") << true << QString() << QString()
                                            << QStringList{"a1", "t1", "a2", "b1", "b2"};
    }
    void mergedOrder()
    {
        QFETCH(bool, all);
        QFETCH(QString, filter);
        QFETCH(QString, moveIn);
        QFETCH(QStringList, expected);
        QList<ReorderGroup> groups = reorderdraft::groupsOf(kCategories, kPrompts, all, filter);
        // Both named categories have two prompts, so moving 0 to 1 swaps them.
        if (!moveIn.isEmpty())
            groups = reorderdraft::movePrompt(groups, moveIn, 0, 1);
        QCOMPARE(reorderdraft::mergedPromptOrder(kPrompts, groups), expected);
    }

    void groupOrderMovesWholeGroups()
    {
        QList<ReorderGroup> groups = reorderdraft::groupsOf(kCategories, kPrompts, true, {});
        groups = reorderdraft::moveGroup(groups, 1, 0);
        // The empty group c is part of the category order too, though it adds nothing to the
        // prompt order.
        QCOMPARE(reorderdraft::categoryOrder(groups), (QStringList{"b", "a", "c"}));
        // The prompts take the drafted sequence b1 b2 a1 a2 into the live places; t1 stays second.
        QCOMPARE(reorderdraft::mergedPromptOrder(kPrompts, groups), (QStringList{"b1", "t1", "b2", "a1", "a2"}));
    }

    void aPromptGoneMeanwhileTakesNoPlace()
    {
        QList<ReorderGroup> groups = reorderdraft::groupsOf(kCategories, kPrompts, true, {});
        groups = reorderdraft::movePrompt(groups, "a", 0, 1); // a2 a1
        QList<model::PromptEntry> now = kPrompts;
        // The list runs a1 t1 b1 a2 b2, so index 3 is a2. The copy detaches here and kPrompts
        // keeps its five entries.
        now.removeAt(3); // a2 was purged meanwhile
        // The draft still names a2, which is skipped: a1 b1 b2 fill places 0, 2 and 3 around t1.
        QCOMPARE(reorderdraft::mergedPromptOrder(now, groups), (QStringList{"a1", "t1", "b1", "b2"}));
    }
};

QTEST_GUILESS_MAIN(TestReorderDraft)
#include "tst_reorderdraft.moc"
