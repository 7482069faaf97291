/*
 * Checks how a log record becomes lines of text and which records reach a subscriber. The
 * formatting cases share one data-driven slot, which builds a record from a data row and compares
 * the whole list of lines. The gate test instead changes the root level for the process and
 * listens through a callback, so the order of its calls decides what is seen.
 */
#include "core/log.h"

#include <QDateTime>
#include <QTest>

using namespace logging;

class TestLog final : public QObject {
    Q_OBJECT

    static std::int64_t localMicros(int y, int mo, int d, int h, int mi, int s, int ms, int us)
    {
        // Local time, because the expected lines show wall-clock time and must match in whatever
        // zone the test runs.
        const QDateTime t(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
        // The microseconds fill the last three digits: 789 ms and 123 us print as 789123.
        return t.toMSecsSinceEpoch() * 1000 + us;
    }

private slots:
    void line_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("info") << kInfo.value << 0 << QString() << QString()
                              << QStringList{"2025-01-31 12:34:56.789    [INFO] [Init] hello"};
        QTest::newRow("info with microseconds") << kInfo.value << 123 << QString() << QString()
                                                << QStringList{"2025-01-31 12:34:56.789123    [INFO] [Init] hello"};
        QTest::newRow("warning with error and trace")
            << kWarning.value << 0 << "Exception: boom" << "#0 main\n#1 start"
            << QStringList{"2025-01-31 12:34:56.789 [WARNING] [Init] hello", "Exception: boom", "#0 main\n#1 start"};
        // Five microseconds are padded to 005; with zero microseconds those three digits are left
        // out.
        QTest::newRow("severe") << kSevere.value << 5 << QString() << QString()
                                << QStringList{"2025-01-31 12:34:56.789005  [SEVERE] [Init] hello"};
        QTest::newRow("fine") << kFine.value << 0 << QString() << QString()
                              << QStringList{"2025-01-31 12:34:56.789    [FINE] [Init] hello"};
        // The level is right-aligned: [WARNING] has one space before it, the shorter [FINEST] two.
        QTest::newRow("finest is wider than nine") << kFinest.value << 0 << QString() << QString()
                                                   << QStringList{"2025-01-31 12:34:56.789  [FINEST] [Init] hello"};
    }
    void line()
    {
        QFETCH(int, level);
        QFETCH(int, micros);
        QFETCH(QString, error);
        QFETCH(QString, stack);
        QFETCH(QStringList, expected);
        LogRecord r;
        r.level = *levelFromValue(level);
        r.message = QStringLiteral("hello");
        r.loggerName = QStringLiteral("Init");
        r.timeMicros = localMicros(2025, 1, 31, 12, 34, 56, 789, micros);
        if (!error.isEmpty())
            r.error = error;
        if (!stack.isEmpty())
            r.stackTrace = stack;
        QCOMPARE(formatLogRecord(r), expected);
    }

    void gateFollowsTheRootLevel()
    {
        QList<int> seen;
        const int sub = onRecord([&](const LogRecord &r) { seen << r.level.value; });
        const Logger &log = logger(QStringLiteral("Gate"));
        setRootLevel(kInfo);
        log.info(QStringLiteral("a"));
        log.fine(QStringLiteral("b"));
        setRootLevel(kAll);
        log.fine(QStringLiteral("c"));
        // From here even a warning is dropped, so only "a" and "c" are seen.
        silenceLogging();
        log.warning(QStringLiteral("d"), QStringLiteral("e"));
        unsubscribe(sub);
        QCOMPARE(seen, (QList<int>{kInfo.value, kFine.value}));
        // Asking for the same name again gives the same object, so a kept reference stays current.
        QCOMPARE(&logger(QStringLiteral("Gate")), &log);
    }
};

QTEST_APPLESS_MAIN(TestLog)
#include "tst_log.moc"
