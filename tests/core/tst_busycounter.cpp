// runWithBusyCounter: the caller has the operation's answer as soon as the
// operation ends, while the count stays raised for the release delay (the
// focus coming back from the outside window) and then drops.

#include "core/busycounter.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <chrono>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> answer(bool fails)
{
    co_await QCoro::sleepFor(1ms);
    if (fails)
        throw std::runtime_error("dialog failed");
    co_return 7;
}

QCoro::Task<void> done(bool fails)
{
    co_await QCoro::sleepFor(1ms);
    if (fails)
        throw std::runtime_error("dialog failed");
}

} // namespace

class TestBusyCounter final : public QObject {
    Q_OBJECT

private slots:
    void answerComesBeforeTheRelease_data()
    {
        QTest::addColumn<bool>("withValue");
        QTest::addColumn<bool>("fails");
        QTest::newRow("value") << true << false;
        QTest::newRow("value, failed") << true << true;
        QTest::newRow("void") << false << false;
        QTest::newRow("void, failed") << false << true;
    }
    void answerComesBeforeTheRelease()
    {
        QFETCH(bool, withValue);
        QFETCH(bool, fails);
        BusyCounter &counter = BusyCounter::instance();
        QCOMPARE(counter.count(), 0);
        bool finished = false;
        bool threw = false;
        std::optional<int> value;
        int countAtAnswer = -1;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                if (withValue) {
                    value = co_await runWithBusyCounter(answer(fails));
                } else {
                    co_await runWithBusyCounter(done(fails));
                }
            } catch (const std::runtime_error &) {
                threw = true;
            }
            countAtAnswer = counter.count();
            finished = true;
        };
        auto task = run();
        QTRY_VERIFY(finished);
        QCOMPARE(threw, fails);
        QCOMPARE(value.has_value(), withValue && !fails);
        // The caller went on while the panel still counts the operation as running.
        QCOMPARE(countAtAnswer, 1);
        QCOMPARE(counter.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(counter.count(), 0, 10000);
    }
};

QTEST_GUILESS_MAIN(TestBusyCounter)
#include "tst_busycounter.moc"
