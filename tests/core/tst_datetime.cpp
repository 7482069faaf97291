/*
 * Checks how DateTime, an instant in microseconds with a flag for UTC or local, parses, writes,
 * orders and compares. Text goes in through parseIso, whose optional is empty for a text it
 * refuses, and comes back out through toIsoUtc; the calendar test starts from raw microseconds
 * instead and holds the written text against QDateTime. The cases share no state, so they do not
 * depend on their order, and they run without an application object.
 */
#include "core/datetime.h"

#include <QTest>

#include <limits>

class TestDateTime final : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("utc");
        // An empty stored means the UTC text is not checked: a text without a zone is read as
        // local time, so its UTC form depends on the machine.
        QTest::addColumn<QString>("stored");
        QTest::newRow("millis Z") << "2025-01-31T12:34:56.789Z" << true << true << "2025-01-31T12:34:56.789Z";
        QTest::newRow("micros Z") << "2025-01-31T12:34:56.789123Z" << true << true << "2025-01-31T12:34:56.789123Z";
        QTest::newRow("zero micros dropped") << "2025-01-31T12:34:56.789000Z" << true << true << "2025-01-31T12:34:56.789Z";
        QTest::newRow("no fraction") << "2025-01-31T12:34:56Z" << true << true << "2025-01-31T12:34:56.000Z";
        // The offset is applied and not kept: 13:34:56 at +01:00 becomes 12:34:56 flagged as UTC.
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
        // A refused text leaves t empty, so the lines below must not dereference it.
        if (!valid)
            return;
        QCOMPARE(t->isUtc(), utc);
        if (!stored.isEmpty())
            QCOMPARE(t->toIsoUtc(), stored);
    }

    void millisRoundDown()
    {
        QCOMPARE(DateTime::parseIso(u"2025-01-31T12:34:56.789999Z")->millisSinceEpoch(), 1738326896789);
        // Rounds toward the past, not toward zero: -500 microseconds is -0.5 ms and gives -1,
        // which leaves a micro part of +500 and so the .999500 in the text below.
        QCOMPARE(DateTime::fromMicros(-500, true).millisSinceEpoch(), -1);
        QCOMPARE(DateTime::fromMicros(-500, true).toIsoUtc(), QStringLiteral("1969-12-31T23:59:59.999500Z"));
    }

    // The UTC text agrees with Qt's own calendar across eras, leap days and
    // the edges of the four-digit years.
    void utcTextMatchesQtCalendar_data()
    {
        QTest::addColumn<qint64>("micros");
        const auto at = [](int y, int m, int d, int h, int min, int sec, int ms) {
            return QDateTime(QDate(y, m, d), QTime(h, min, sec, ms), Qt::UTC).toMSecsSinceEpoch() * 1000;
        };
        QTest::newRow("epoch") << qint64(0);
        QTest::newRow("just before epoch") << qint64(-1);
        QTest::newRow("leap day 2000") << at(2000, 2, 29, 23, 59, 59, 999);
        QTest::newRow("leap day 2024") << at(2024, 2, 29, 0, 0, 0, 0) + 123;
        QTest::newRow("not leap 1900") << at(1900, 3, 1, 0, 0, 0, 1);
        QTest::newRow("year 1") << at(1, 1, 1, 0, 0, 0, 0);
        QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59, 999) + 999;
        // Four digits are the least width of a year, so this one is written with five.
        QTest::newRow("year 10000") << at(10000, 1, 1, 0, 0, 0, 0);
        QTest::newRow("before year 1") << at(-1, 12, 31, 12, 0, 0, 0);
        // One microsecond before 23:59:59, or -1000001: the milliseconds round down to -1001 and
        // 999 microseconds remain, giving 23:59:58.999999.
        QTest::newRow("1969 end of year") << at(1969, 12, 31, 23, 59, 59, 0) - 1;
        QTest::newRow("far future") << at(2999, 7, 15, 6, 7, 8, 9);
    }
    void utcTextMatchesQtCalendar()
    {
        QFETCH(qint64, micros);
        const DateTime t = DateTime::fromMicros(micros, true);
        // The instant and the zone flag come back as given, in either zone, before the epoch too.
        QCOMPARE(t.microsSinceEpoch(), micros);
        QVERIFY(t.isUtc());
        QCOMPARE(t.toLocal().microsSinceEpoch(), micros);
        QVERIFY(!t.toLocal().isUtc());
        QVERIFY(t.addMicros(-1).isBefore(t));
        // QDateTime holds whole milliseconds, so it supplies the text up to those; the
        // microseconds are appended from microPart and left out when zero, as toIsoUtc does.
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(t.millisSinceEpoch(), Qt::UTC);
        const auto pad = [](int v, int w) { return QStringLiteral("%1").arg(v, w, 10, QLatin1Char('0')); };
        QString expected = pad(qt.date().year(), 4) + u'-' + pad(qt.date().month(), 2) + u'-' + pad(qt.date().day(), 2)
                           + u'T' + pad(qt.time().hour(), 2) + u':' + pad(qt.time().minute(), 2) + u':'
                           + pad(qt.time().second(), 2) + u'.' + pad(qt.time().msec(), 3);
        if (t.microPart() != 0)
            expected += pad(t.microPart(), 3);
        expected += u'Z';
        QCOMPARE(t.toIsoUtc(), expected);
        QCOMPARE(t.toDisplayString(), QString(expected).replace(u'T', u' '));
    }

    // The ends of the integers stand for the earliest and the latest instants, beyond every date written.
    void theEndsStayInOrder()
    {
        // The two ends lie about 292,000 years from the epoch, where adding a zone offset could
        // overflow. They carry different flags, and isBefore must order them against UTC dates all
        // the same.
        const DateTime first = DateTime::fromMicros(std::numeric_limits<qint64>::min(), true);
        const DateTime last = DateTime::fromMicros(std::numeric_limits<qint64>::max(), false);
        const DateTime yearOne = *DateTime::parseIso(u"0001-01-01T00:00:00Z");
        const DateTime year9999 = *DateTime::parseIso(u"9999-12-31T23:59:59.999999Z");
        QVERIFY(first.isBefore(yearOne));
        QVERIFY(year9999.isBefore(last));
        QVERIFY(first.isUtc());
        QVERIFY(!last.isUtc());
    }

    // The same instant with the other flag counts as different, so two values need the same zone
    // before == can tell whether their instants match.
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
