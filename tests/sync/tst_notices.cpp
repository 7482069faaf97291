/*
 * Checks how notices about changed tables are mapped, filtered, merged and paced. A notice wraps a
 * TableChanges value, a set of table names with optional row ids for each table, and a kind.
 * Internal names such as ps_data__prompt_entries become the app's names through
 * userTableNamesFromInternal or toMapped, while combined and unite merge two sets of changes.
 * NoticeThrottle then decides when its notice signal passes them on. Slots ending in _data fill a
 * table, and Qt Test runs the slot of the same name once for each row.
 */
#include "sync/updatenotification.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Names = QSet<QString>;
using RowIds = QHash<QString, QSet<QString>>;
// Lets TableChanges be a column in uniteRowIds_data, as columns are stored and fetched by
// meta-type.
Q_DECLARE_METATYPE(TableChanges)

class TestNotices final : public QObject {
    Q_OBJECT
private slots:
    void mapping_data()
    {
        QTest::addColumn<Names>("internal");
        QTest::addColumn<Names>("mapped");
        QTest::newRow("synced") << Names{"ps_data__prompt_entries"} << Names{"prompt_entries"};
        QTest::newRow("local only") << Names{"ps_data_local__prompt_entries_local"} << Names{"prompt_entries_local"};
        // Internal tables without a user-facing name vanish from the result, while a name that has
        // no internal form, such as notes, passes through unchanged.
        QTest::newRow("core tables drop") << Names{"ps_crud", "ps_buckets"} << Names{};
        QTest::newRow("other tables stay") << Names{"notes"} << Names{"notes"};
    }
    void mapping()
    {
        QFETCH(Names, internal);
        QFETCH(Names, mapped);
        QCOMPARE(userTableNamesFromInternal(internal), mapped);
    }

    void filterAndCombine()
    {
        const auto raw = UpdateNotification::raw({"ps_data__prompt_entries"});
        QVERIFY(!raw.touchesAny({"ps_crud"}));
        QVERIFY(UpdateNotification::raw({"ps_crud"}).touchesAny({"ps_crud"}));
        // The mapped notice holds prompt_entries, yet it still matches a filter that gives the
        // internal name, so a caller may filter by either form.
        QVERIFY(raw.toMapped().touchesAny({"ps_data__prompt_entries"}));
        const auto both = raw.combined(UpdateNotification::raw({"ps_crud"}));
        QCOMPARE(both.kind(), UpdateNotification::Kind::raw);
        QCOMPARE(both.tables().size(), 2);
        // Combining onto a mapped notice maps the other side too. Both then name prompt_entries,
        // and the set keeps it once.
        QCOMPARE(raw.toMapped().combined(raw).tables(), Names{"prompt_entries"});
        // A QSet has no fixed order, so the names must be sorted for the text to be the same on
        // every run.
        QCOMPARE(UpdateNotification::raw({"b", "a"}).toString(), QStringLiteral("UpdateNotification<{a, b}>"));
    }

    // Row ids survive uniting only where both sides name a table's rows;
    // a table either side reports whole stays whole, and so does one past
    // the limit.
    void uniteRowIds_data()
    {
        QTest::addColumn<TableChanges>("a");
        QTest::addColumn<TableChanges>("b");
        QTest::addColumn<TableChanges>("united");
        QSet<QString> many;
        // The bound is inclusive, so the set holds kMaxRowIds + 1 ids, one more than a table may
        // keep.
        for (int i = 0; i <= TableChanges::kMaxRowIds; ++i)
            many.insert(QString::number(i));
        QTest::newRow("ids on both sides")
            << TableChanges{{"t"}, {{"t", {"1"}}}} << TableChanges{{"t"}, {{"t", {"2"}}}}
            << TableChanges{{"t"}, {{"t", {"1", "2"}}}};
        QTest::newRow("whole first") << TableChanges{{"t"}, {}} << TableChanges{{"t"}, {{"t", {"2"}}}}
                                     << TableChanges{{"t"}, {}};
        QTest::newRow("whole second") << TableChanges{{"t"}, {{"t", {"1"}}}} << TableChanges{{"t"}, {}}
                                      << TableChanges{{"t"}, {}};
        // A table missing from the other side is not the same as one reported whole: t keeps its
        // id here, but loses it above, where the other side lists t without ids.
        QTest::newRow("another table") << TableChanges{{"t"}, {{"t", {"1"}}}} << TableChanges{{"u"}, {{"u", {"9"}}}}
                                       << TableChanges{{"t", "u"}, {{"t", {"1"}}, {"u", {"9"}}}};
        QTest::newRow("past the limit") << TableChanges{{"t"}, {{"t", many}}} << TableChanges{{"t"}, {{"t", {"x"}}}}
                                        << TableChanges{{"t"}, {}};
    }
    void uniteRowIds()
    {
        QFETCH(TableChanges, a);
        QFETCH(TableChanges, b);
        QFETCH(TableChanges, united);
        a.unite(b);
        QCOMPARE(a.tables, united.tables);
        QCOMPARE(a.rowIds, united.rowIds);
    }

    // Mapping keeps the row ids under the app's names; combining unites them.
    void mappedNoticesKeepRowIds()
    {
        const UpdateNotification raw(TableChanges{{"ps_data__prompt_entries", "ps_data_local__prompt_entries_local",
                                                   "ps_crud"},
                                                  {{"ps_data__prompt_entries", {"a"}}}},
                                     UpdateNotification::Kind::raw);
        const UpdateNotification mapped = raw.toMapped();
        QCOMPARE(mapped.tables(), Names({"prompt_entries", "prompt_entries_local"}));
        QCOMPARE(mapped.changes().rowIds, RowIds({{"prompt_entries", {"a"}}}));
        const UpdateNotification more(TableChanges{{"ps_data__prompt_entries"}, {{"ps_data__prompt_entries", {"b"}}}},
                                      UpdateNotification::Kind::raw);
        QCOMPARE(mapped.combined(more).changes().rowIds, RowIds({{"prompt_entries", {"a", "b"}}}));
        // This notice names the table without row ids, which means all of it may have changed, so
        // the id "a" must go too.
        QCOMPARE(mapped.combined(UpdateNotification::raw({"ps_data__prompt_entries"})).changes().rowIds, RowIds());
    }

    // A burst after a quiet spell: the first notice at once, the rest merged
    // into one when the window closes; with the initial notice, three in all.
    void throttleMergesBursts()
    {
        NoticeThrottle throttle(UpdateNotification::raw({}));
        QSignalSpy spy(&throttle, &NoticeThrottle::notice);
        throttle.start();
        // Three windows are enough for the initial notice to go out and its window to close, so
        // the burst meets an idle throttle.
        QTest::qWait(NoticeThrottle::kWindowMs * 3);
        QCOMPARE(spy.count(), 1);
        for (int i = 0; i < 10; ++i)
            throttle.push(UpdateNotification::raw({QStringLiteral("ps_crud"), QStringLiteral("t%1").arg(i)}));
        // No event loop has run since the pushes, so the first of them must have emitted from
        // inside push.
        QCOMPARE(spy.count(), 2);
        QTRY_COMPARE(spy.count(), 3);
        // The first push took t0 with it. The nine merged ones hold ps_crud and t1 to t9, which
        // makes 1 + 9 = 10 names.
        QCOMPARE(spy.last().first().value<UpdateNotification>().tables().size(), 10);
        // A window that closes with nothing pending must not emit an empty notice.
        QTest::qWait(NoticeThrottle::kWindowMs * 3);
        QCOMPARE(spy.count(), 3);
    }

    void pausedOutputHoldsNotices()
    {
        NoticeThrottle throttle;
        QSignalSpy spy(&throttle, &NoticeThrottle::notice);
        throttle.pause();
        throttle.push(UpdateNotification::raw({QStringLiteral("a")}));
        QTest::qWait(NoticeThrottle::kWindowMs * 3);
        QCOMPARE(spy.count(), 0);
        throttle.resume();
        // The held notice comes out during resume itself, as nothing here waits for the event
        // loop.
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_notices.moc"
