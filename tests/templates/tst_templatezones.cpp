// Date and time values read under a local zone with daylight saving
// (Europe/Berlin, set before any date is read): a wall-clock text stands as
// written, one that the clocks skip moves forward by the gap, and a text
// with a zone or an offset reads as the UTC clock of its instant.

#include "templates/templatedatetime.h"
#include "templates/templateparser.h"

#include <QTest>

using namespace templates;
using namespace templates::datetime;

class TestTemplateZones final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The local zone is taken once, on the first read.
        qputenv("TZ", "Europe/Berlin");
    }

    void readsUnderLocalZone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("summer wall clock") << "2024-05-01T10:20"
                                           << "2024-05-01 10:20";
        QTest::newRow("winter wall clock") << "2024-01-15 08:05"
                                           << "2024-01-15 08:05";
        QTest::newRow("skipped hour moves forward") << "2024-03-31T02:30"
                                                    << "2024-03-31 03:30";
        QTest::newRow("repeated hour stands") << "2024-10-27T02:30"
                                              << "2024-10-27 02:30";
        QTest::newRow("24:00 is the next midnight") << "2024-05-01T24:00"
                                                    << "2024-05-02 00:00";
        QTest::newRow("UTC keeps its clock") << "2024-05-01T10:20:00Z"
                                             << "2024-05-01 10:20";
        QTest::newRow("offset gives the UTC clock") << "2024-05-01T10:20+05:00"
                                                    << "2024-05-01 05:20";
        QTest::newRow("negative offset crosses midnight") << "2024-05-01T23:30-02:00"
                                                          << "2024-05-02 01:30";
        QTest::newRow("offset before the epoch") << "1969-12-31T23:00-02:00"
                                                 << "1970-01-01 01:00";
    }
    void readsUnderLocalZone()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTimeFieldValue(TemplateDateTimeKind::Datetime, QString(), text), expected);
    }

    void fieldDefaultUnderLocalZone()
    {
        const auto fields = parser::collectTemplateFields(
            parser::parseTemplateSegments(QStringLiteral("[d|date(dd.MM.yyyy)::2024-03-31T02:30] [t|time::02:30]")));
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0)->defaultValue(), QStringLiteral("31.03.2024"));
        QCOMPARE(fields.at(1)->defaultValue(), QStringLiteral("02:30"));
    }
};

QTEST_GUILESS_MAIN(TestTemplateZones)
#include "tst_templatezones.moc"
