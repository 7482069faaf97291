#include "core/datetime.h"

#include <QTest>

class TestDateTime final : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("stored");
        QTest::newRow("millis Z") << "2025-01-31T12:34:56.789Z" << true << true << "2025-01-31T12:34:56.789Z";
        QTest::newRow("micros Z") << "2025-01-31T12:34:56.789123Z" << true << true << "2025-01-31T12:34:56.789123Z";
        QTest::newRow("zero micros dropped") << "2025-01-31T12:34:56.789000Z" << true << true << "2025-01-31T12:34:56.789Z";
        QTest::newRow("no fraction") << "2025-01-31T12:34:56Z" << true << true << "2025-01-31T12:34:56.000Z";
        QTest::newRow("offset") << "2025-01-31T13:34:56.789+01:00" << true << true << "2025-01-31T12:34:56.789Z";
        QTest::newRow("postgres form") << "2025-01-31 12:34:56.789123+00" << true << true << "2025-01-31T12:34:56.789123Z";
        QTest::newRow("nanoseconds cut") << "2025-01-31T12:34:56.789123456Z" << true << true << "2025-01-31T12:34:56.789123Z";
        QTest::newRow("no zone is local") << "2025-01-31T12:34:56.789" << true << false << "";
        QTest::newRow("date only") << "2025-01-31" << true << false << "";
        QTest::newRow("garbage") << "yesterday" << false << false << "";
        QTest::newRow("bad month") << "2025-13-01T00:00:00Z" << false << false << "";
        QTest::newRow("trailing text") << "2025-01-31T12:34:56Zx" << false << false << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, utc);
        QFETCH(QString, stored);
        const auto t = DateTime::parseIso(text);
        QCOMPARE(t.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(t->isUtc(), utc);
        if (!stored.isEmpty())
            QCOMPARE(t->toIsoUtc(), stored);
    }

    void millisRoundDown()
    {
        QCOMPARE(DateTime::parseIso(u"2025-01-31T12:34:56.789999Z")->millisSinceEpoch(), 1738326896789);
        QCOMPARE(DateTime::fromMicros(-500, true).millisSinceEpoch(), -1);
        QCOMPARE(DateTime::fromMicros(-500, true).toIsoUtc(), QStringLiteral("1969-12-31T23:59:59.999500Z"));
    }

    void equalityNeedsTheSameZoneFlag()
    {
        const DateTime utc = DateTime::fromMillis(1738326896789, true);
        QVERIFY(utc != utc.toLocal());
        QCOMPARE(utc.toLocal().toUtc(), utc);
        QCOMPARE(utc.toDisplayString(), QStringLiteral("2025-01-31 12:34:56.789Z"));
    }
};

QTEST_APPLESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
