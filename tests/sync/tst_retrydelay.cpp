/*
 * Checks the wait that uploadRetryDelay gives after failed uploads: the retry delay at first,
 * doubled with each further failure up to a cap.
 */
#include "sync/syncengine.h"

#include <QTest>

using ms = std::chrono::milliseconds;

class TestRetryDelay final : public QObject {
    Q_OBJECT
private slots:
    void backsOff_data()
    {
        QTest::addColumn<qint64>("retry");
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("first failure waits the retry delay") << qint64(5000) << 1 << qint64(5000);
        // Three failures mean two doublings: 5000 * 2 * 2 = 20000 ms.
        QTest::newRow("then doubles") << qint64(5000) << 3 << qint64(20000);
        QTest::newRow("up to five minutes") << qint64(5000) << 40 << qint64(300000);
        // The cap limits only the growth; a configured delay already above 300000 ms is not cut
        // down.
        QTest::newRow("a longer retry delay stands") << qint64(400000) << 5 << qint64(400000);
    }
    void backsOff()
    {
        QFETCH(qint64, retry);
        QFETCH(int, failures);
        QFETCH(qint64, expected);
        QCOMPARE(uploadRetryDelay(ms(retry), failures).count(), expected);
    }
};

QTEST_APPLESS_MAIN(TestRetryDelay)
#include "tst_retrydelay.moc"
