// The ordered set of ids the collapsed cards and the selection are kept in,
// checked against a QStringList and a QSet doing the same steps, over
// thousands of ids: it finds its ids through their positions in its own list,
// so every insert, removal and copy has to keep those positions right.

#include "data/orderedidset.h"

#include <QRandomGenerator>
#include <QTest>

class TestOrderedIdSet : public QObject {
    Q_OBJECT

    static QString idOf(int i) { return QStringLiteral("%1-id").arg(i * 7919 % 100003); }

    // The set as the list and set beside it say it is.
    static bool same(const OrderedIdSet &set, const QStringList &order, const QSet<QString> &members)
    {
        if (set.toList() != order || set.size() != members.size())
            return false;
        for (const QString &id : order)
            if (!set.contains(id))
                return false;
        return true;
    }

private slots:
    void followsAListAndASet_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("a few") << 20 << 1u;
        QTest::newRow("thousands") << 6000 << 2u;
    }
    void followsAListAndASet()
    {
        QFETCH(int, count);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        OrderedIdSet set;
        QStringList order;
        QSet<QString> members;
        // Inserts one by one (the table grows as it fills), each twice: the second is refused.
        for (int i = 0; i < count; ++i) {
            QVERIFY(set.insert(idOf(i)));
            QVERIFY(!set.insert(idOf(i)));
            order << idOf(i);
            members << idOf(i);
        }
        QVERIFY(same(set, order, members));
        const OrderedIdSet before = set;
        // Removals at random places, and ids that were never there; a copy keeps what it held.
        for (int step = 0; step < count / 2; ++step) {
            const QString id = idOf(int(random.bounded(count * 2)));
            QCOMPARE(set.remove(id), members.remove(id));
            order.removeOne(id);
        }
        QVERIFY(same(set, order, members));
        QVERIFY(before.size() == count && before.contains(idOf(count - 1)) && before != set);
        for (int i = 0; i < count; ++i)
            QCOMPARE(set.contains(idOf(i)), members.contains(idOf(i)));
        // Inserted again after removals, the ids go to the end.
        for (int i = 0; i < count; i += 3)
            if (set.insert(idOf(i))) {
                order << idOf(i);
                members << idOf(i);
            }
        QVERIFY(same(set, order, members));
        QVERIFY(set.removeIf([](const QString &id) { return id.startsWith(QLatin1Char('1')); }));
        order.removeIf([](const QString &id) { return id.startsWith(QLatin1Char('1')); });
        members = QSet<QString>(order.cbegin(), order.cend());
        QVERIFY(same(set, order, members));
        QVERIFY(!set.contains(QStringLiteral("1-id")));

        // Equal whatever the order; made from a list with repeats, each id where it first comes.
        QStringList reversed(order.crbegin(), order.crend());
        QVERIFY(OrderedIdSet(reversed) == set);
        reversed.append(reversed.mid(0, 3));
        const OrderedIdSet withRepeats(reversed);
        QCOMPARE(withRepeats.toList(), QStringList(order.crbegin(), order.crend()));
        QVERIFY(withRepeats == set);
        set.clear();
        QVERIFY(set.isEmpty() && !set.contains(order.value(0)) && set.remove(order.value(0)) == false);
    }
};

QTEST_GUILESS_MAIN(TestOrderedIdSet)
#include "tst_orderedidset.moc"
