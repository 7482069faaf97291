// detachTask: a task nobody awaits still runs to its end, and whatever it
// throws is logged as a WARNING that names it. awaitWithin: a task that
// never ends holds its caller only for the time limit.

#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

QCoro::Task<int> finishLater(bool &done)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    done = true;
    co_return 1;
}

QCoro::Task<void> failLater(int kind)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    if (kind == 0)
        throw AppException(QStringLiteral("disk full"), QStringLiteral("SqliteException"));
    if (kind == 1)
        throw std::runtime_error("plain failure");
    throw 42;
}

QCoro::Task<void> endOn(std::shared_ptr<AsyncEvent> event, bool fail, bool &ended)
{
    co_await event->wait();
    ended = true;
    if (fail)
        throw std::runtime_error("late failure");
}

QCoro::Task<void> endAtOnce() { co_return; }

} // namespace

class TestCoro final : public QObject {
    Q_OBJECT

private slots:
    void detachedTaskRuns()
    {
        bool done = false;
        detachTask(QStringLiteral("finish"), finishLater(done));
        QTRY_VERIFY(done);
    }

    void escapedFailureIsLogged_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("app exception") << 0 << QStringLiteral("SqliteException: disk full");
        QTest::newRow("std exception") << 1 << QStringLiteral("plain failure");
        QTest::newRow("anything else") << 2 << QStringLiteral("unknown error");
    }

    void escapedFailureIsLogged()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        logging::setRootLevel(logging::kAll);
        QList<logging::LogRecord> records;
        const int id = logging::onRecord([&](const logging::LogRecord &r) { records.append(r); });
        detachTask(QStringLiteral("Home.createPrompt"), failLater(kind));
        QTRY_COMPARE(records.size(), 1);
        logging::unsubscribe(id);
        QCOMPARE(records[0].level, logging::kWarning);
        QCOMPARE(records[0].loggerName, QStringLiteral("Tasks"));
        QCOMPARE(records[0].message, QStringLiteral("Unhandled failure in task Home.createPrompt"));
        QCOMPARE(records[0].error.value_or(QString()), error);
    }

    // ends: 0 at once, 1 soon (within the limit), 2 never within it; the result says whether it ended in time.
    void awaitWithinTimeLimit_data()
    {
        QTest::addColumn<int>("ends");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("ends at once") << 0 << false << true;
        QTest::newRow("ends soon") << 1 << false << true;
        QTest::newRow("fails soon: the caller hears of it") << 1 << true << true;
        QTest::newRow("never ends within the limit") << 2 << false << false;
        QTest::newRow("fails after the limit: logged") << 2 << true << false;
    }
    void awaitWithinTimeLimit()
    {
        QFETCH(int, ends);
        QFETCH(bool, fail);
        QFETCH(bool, inTime);
        QList<logging::LogRecord> records;
        const int id = logging::onRecord([&](const logging::LogRecord &r) { records.append(r); });
        auto event = std::make_shared<AsyncEvent>();
        bool ended = false;
        // Long enough that "soon" is never late on a loaded machine, short enough for "never".
        const std::chrono::milliseconds limit = ends == 1 ? std::chrono::minutes(5) : std::chrono::milliseconds(50);
        if (ends == 1)
            QTimer::singleShot(10, [event] { event->set(); });
        std::optional<bool> result;
        QString thrown;
        auto run = [&]() -> QCoro::Task<void> {
            auto waiting = ends == 0 ? awaitWithin(QStringLiteral("step"), endAtOnce(), limit)
                                     : awaitWithin(QStringLiteral("step"), endOn(event, fail, ended), limit);
            try {
                result = co_await std::move(waiting);
            } catch (const std::exception &e) {
                thrown = QString::fromUtf8(e.what());
                result = true;
            }
        };
        detachTask(QStringLiteral("run"), run());
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, inTime);
        if (ends == 2) {
            // The task runs on unawaited and ends when it ends.
            QVERIFY(!ended);
            event->set();
            QTRY_VERIFY(ended);
        }
        // A failure in time reaches the caller; a late one, which nobody waits for, the log.
        const bool logged = fail && !inTime;
        QCOMPARE(thrown, fail && inTime ? QStringLiteral("late failure") : QString());
        if (logged)
            QTRY_COMPARE(records.size(), 1);
        logging::unsubscribe(id);
        if (logged) {
            QCOMPARE(records[0].message, QStringLiteral("Unhandled failure in task step"));
            QCOMPARE(records[0].error.value_or(QString()), QStringLiteral("late failure"));
        } else {
            QVERIFY(records.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestCoro)
#include "tst_coro.moc"
