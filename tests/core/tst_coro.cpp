// detachTask: a task nobody awaits still runs to its end, and whatever it
// throws is logged as a WARNING that names it.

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
};

QTEST_GUILESS_MAIN(TestCoro)
#include "tst_coro.moc"
