/*
 * Checks how a date or time text is read and printed again through a pattern. dateTimePatternFor
 * settles the pattern first and falls back to the default of the kind when the given one is blank
 * or not supported. formatDateTimeFieldValue reads the text with that pattern, then in the other
 * forms the kind accepts, and prints the result with the same pattern; a text that cannot be read
 * gives an empty string. parseDateTimeText returns the moment itself.
 */
#include "templates/templatedatetime.h"

#include <QTest>

using namespace templates;
using namespace templates::datetime;

// Lets the test tables hold the kind as a column value. The macro has to stand outside any
// namespace and before its first use, hence the full type name.
Q_DECLARE_METATYPE(templates::TemplateDateTimeKind)

class TestTemplateDateTime final : public QObject {
    Q_OBJECT

private slots:
    void effectivePattern_data()
    {
        QTest::addColumn<TemplateDateTimeKind>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        using K = TemplateDateTimeKind;
        QTest::newRow("date default") << K::Date << ""
                                      << "yyyy-MM-dd";
        // Blanks around a pattern are removed first, so two spaces count as no pattern.
        QTest::newRow("time default") << K::Time << "  "
                                      << "HH:mm";
        QTest::newRow("datetime default") << K::Datetime << ""
                                          << "yyyy-MM-dd HH:mm";
        QTest::newRow("trimmed pattern") << K::Date << " dd.MM.yyyy "
                                         << "dd.MM.yyyy";
        QTest::newRow("single letters") << K::Datetime << "d/M/y H:m"
                                        << "d/M/y H:m";
        // An unsupported part rejects the whole pattern: dd and yyyy would be fine here, but the
        // default replaces all of it.
        QTest::newRow("month names unsupported") << K::Date << "dd MMM yyyy"
                                                 << "yyyy-MM-dd";
        // Two year letters are refused, although the single y in an earlier row is accepted.
        QTest::newRow("two-digit year unsupported") << K::Date << "dd.MM.yy"
                                                    << "yyyy-MM-dd";
        QTest::newRow("other letter") << K::Time << "hh:mm a"
                                      << "HH:mm";
        QTest::newRow("quoting unsupported") << K::Date << "yyyy 'at' MM"
                                             << "yyyy-MM-dd";
        // Nothing in it is unsupported, so the pattern is kept although it holds no part of a
        // date.
        QTest::newRow("no letters is usable") << K::Date << "--"
                                              << "--";
    }
    void effectivePattern()
    {
        QFETCH(TemplateDateTimeKind, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(dateTimePatternFor(kind, pattern), expected);
        // Cached: the same answer again.
        QCOMPARE(dateTimePatternFor(kind, pattern), expected);
    }

    void formatField_data()
    {
        QTest::addColumn<TemplateDateTimeKind>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        using K = TemplateDateTimeKind;
        QTest::newRow("own pattern") << K::Date << "dd.MM.yyyy"
                                     << " 01.05.2024 "
                                     << "01.05.2024";
        // The text does not fit the field's own pattern but is read as ISO, then printed in the
        // field's pattern.
        QTest::newRow("ISO fallback") << K::Date << "dd.MM.yyyy"
                                      << "2024-05-01"
                                      << "01.05.2024";
        // A doubled letter needs two digits, so the 1 fails for dd. The text is not ISO either,
        // which leaves nothing to print.
        QTest::newRow("padded letters need both digits") << K::Date << "dd.MM.yyyy"
                                                         << "1.5.2024"
                                                         << "";
        QTest::newRow("single letters read one digit") << K::Date << "d.M.yyyy"
                                                       << "1.5.2024"
                                                       << "1.5.2024";
        // A single letter takes one or two digits for day and month, and the single y reads all
        // four digits of the year.
        QTest::newRow("single letters read two digits") << K::Date << "d.M.y"
                                                        << "11.12.2024"
                                                        << "11.12.2024";
        // A day past the end of its month is refused, not carried over into March.
        QTest::newRow("no such day") << K::Date << "dd.MM.yyyy"
                                     << "31.02.2024"
                                     << "";
        QTest::newRow("leap day") << K::Date << "dd.MM.yyyy"
                                  << "29.02.2024"
                                  << "29.02.2024";
        QTest::newRow("month 13") << K::Date << "yyyy-MM-dd"
                                  << "2024-13-01"
                                  << "";
        // The pattern has to cover the text to its end; one extra character rejects it.
        QTest::newRow("trailing text") << K::Date << "dd.MM.yyyy"
                                       << "01.05.2024x"
                                       << "";
        QTest::newRow("short year for yyyy") << K::Date << "dd.MM.yyyy"
                                             << "01.05.24"
                                             << "";
        // With no separators the widths alone split the digits: 2024, 05 and 01.
        QTest::newRow("abutting fields") << K::Date << "yyyyMMdd"
                                         << "20240501"
                                         << "20240501";
        QTest::newRow("ISO to compact") << K::Date << "yyyyMMdd"
                                        << "2024-05-01"
                                        << "20240501";
        QTest::newRow("time pattern") << K::Time << "HH:mm"
                                      << "07:05"
                                      << "07:05";
        // The default HH:mm needs two hour digits, so 7:05 is read by the more lenient time form
        // and printed with the padding of the pattern.
        QTest::newRow("time unpadded") << K::Time << ""
                                       << "7:05"
                                       << "07:05";
        // The lenient form expects a colon whatever the pattern says; the dot appears only when
        // the time is printed.
        QTest::newRow("time fallback when pattern rejects") << K::Time << "HH.mm"
                                                            << "7:05"
                                                            << "07.05";
        QTest::newRow("time noon") << K::Time << ""
                                   << "noon"
                                   << "";
        // Hours end at 23, so midnight at the end of a day is not accepted.
        QTest::newRow("time 24:00") << K::Time << ""
                                    << "24:00"
                                    << "";
        // The hour may have one digit, but the minutes need two.
        QTest::newRow("time 7:5") << K::Time << ""
                                  << "7:5"
                                  << "";
        // The ISO fallback is for dates and datetimes; a time field does not pick the clock out of
        // a full timestamp.
        QTest::newRow("time never reads ISO") << K::Time << ""
                                              << "2024-05-01T10:20"
                                              << "";
        QTest::newRow("datetime own") << K::Datetime << ""
                                      << "2024-05-01 10:20"
                                      << "2024-05-01 10:20";
        // The T form is accepted and its seconds are lost, as the default pattern does not print
        // them.
        QTest::newRow("datetime ISO T") << K::Datetime << ""
                                        << "2024-05-01T10:20:30"
                                        << "2024-05-01 10:20";
        // The clock is taken as written and not moved to local time, so the result is the same in
        // each time zone.
        QTest::newRow("datetime UTC keeps UTC clock") << K::Datetime << ""
                                                      << "2024-05-01T10:20:00Z"
                                                      << "2024-05-01 10:20";
        // A date field accepts a text with a clock and prints the date alone.
        QTest::newRow("date of datetime text") << K::Date << ""
                                               << "2024-05-01 10:20"
                                               << "2024-05-01";
        QTest::newRow("empty") << K::Date << ""
                               << "  "
                               << "";
        // Single letters print without padding, so 05 becomes 5 and 07:05 becomes 7:5.
        QTest::newRow("single letter print") << K::Datetime << "d/M/y H:m"
                                             << "2024-05-01 07:05"
                                             << "1/5/2024 7:5";
        QTest::newRow("unusable pattern uses default") << K::Date << "EEE"
                                                       << "2024-05-01"
                                                       << "2024-05-01";
        // The result is empty rather than a date with a negative year.
        QTest::newRow("year before 1 does not print") << K::Date << ""
                                                      << "-0005-01-01"
                                                      << "";
    }
    void formatField()
    {
        QFETCH(TemplateDateTimeKind, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTimeFieldValue(kind, pattern, text), expected);
    }

    void timeOnFixedDay()
    {
        // A time has no date of its own, so its moment is set on 1 January 2000. With the same day
        // each time, equal clock times give equal moments.
        const auto moment = parseDateTimeText(TemplateDateTimeKind::Time, QString(), QStringLiteral("7:05"));
        QVERIFY(moment);
        QCOMPARE(*moment, (TemplateMoment{ QDate(2000, 1, 1), 7, 5 }));
    }
};

QTEST_GUILESS_MAIN(TestTemplateDateTime)
#include "tst_templatedatetime.moc"
