#include "sync/updatenotification.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Names = QSet<QString>;

class TestNotices final : public QObject {
    Q_OBJECT
private slots:
    void mapping_data()
    {
        QTest::addColumn<Names>("internal");
        QTest::addColumn<Names>("mapped");
        QTest::newRow("synced") << Names{"ps_data__prompt_entries"} << Names{"prompt_entries"};
        QTest::newRow("local only") << Names{"ps_data_local__prompt_entries_local"} << Names{"prompt_entries_local"};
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
        QVERIFY(raw.toMapped().touchesAny({"ps_data__prompt_entries"}));
        const auto both = raw.combined(UpdateNotification::raw({"ps_crud"}));
        QCOMPARE(both.kind(), UpdateNotification::Kind::raw);
        QCOMPARE(both.tables().size(), 2);
        QCOMPARE(raw.toMapped().combined(raw).tables(), Names{"prompt_entries"});
        QCOMPARE(UpdateNotification::raw({"b", "a"}).toString(), QStringLiteral("UpdateNotification<{a, b}>"));
    }

    // A burst after a quiet spell: the first notice at once, the rest merged
    // into one when the window closes; with the initial notice, three in all.
    void throttleMergesBursts()
    {
        NoticeThrottle throttle(UpdateNotification::raw({}));
        QSignalSpy spy(&throttle, &NoticeThrottle::notice);
        throttle.start();
        QTest::qWait(NoticeThrottle::kWindowMs * 3);
        QCOMPARE(spy.count(), 1);
        for (int i = 0; i < 10; ++i)
            throttle.push(UpdateNotification::raw({QStringLiteral("ps_crud"), QStringLiteral("t%1").arg(i)}));
        QCOMPARE(spy.count(), 2);
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(spy.last().first().value<UpdateNotification>().tables().size(), 10);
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
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_notices.moc"
