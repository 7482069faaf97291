/*
 * Fills parsed templates with typed field values and compares the result with the expected text or
 * with the names of the fields that block it. The main test parses a body, sets the controller
 * texts in field order, then hands the same segments to the fill with a fresh cache. The fill
 * receives no field list, so typed text reaches it through the field objects the segments share.
 * Smaller tests pin down the line break trimming and show that cached values do not leak between
 * fields.
 */
#include "templates/templatefill.h"
#include "templates/templateparser.h"

#include <QTest>

using namespace templates;

namespace {
// Row value that leaves a field's controller at its default.
const QString kKeep = QStringLiteral("<keep>");
} // namespace

class TestTemplateFill final : public QObject {
    Q_OBJECT

private slots:
    // Each row: a body, the controller texts of its fields in order, and the
    // filled text, or "<missing:a,b>" with the names of the missing fields.
    void fill_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no placeholders") << "just text" << QStringList() << "just text";
        // An empty optional field on its own line takes one line break with it. Without that, the
        // breaks on both sides would remain and leave a blank line.
        QTest::newRow("optional own line empty") << "Intro\n[?Extra]\nOutro" << QStringList{ "" } << "Intro\nOutro";
        QTest::newRow("optional own line filled")
            << "Intro\n[?Extra]\nOutro" << QStringList{ "x" } << "Intro\nx\nOutro";
        // With no break after the field, the one before it goes.
        QTest::newRow("optional last line") << "Intro\n[?Extra]" << QStringList{ "" } << "Intro";
        // CRLF is removed as a pair, so no stray carriage return is left behind.
        QTest::newRow("optional CRLF") << "Intro\r\n[?Extra]\r\nOutro" << QStringList{ "" } << "Intro\r\nOutro";
        QTest::newRow("optional first line") << "[?Extra]\nOutro" << QStringList{ "" } << "Outro";
        // Three breaks surround two empty fields. Each field takes one, which leaves the single
        // break between A and B.
        QTest::newRow("two optional lines") << "A\n[?x]\n[?y]\nB" << QStringList{ "", "" } << "A\nB";
        // The field shares its line with text, so just the field vanishes and the blanks on both
        // sides stay.
        QTest::newRow("optional mid-line keeps blanks") << "A [?x] B" << QStringList{ "" } << "A  B";
        // A required checkbox keeps its line when unchecked, and it does not count as missing.
        QTest::newRow("required checkbox unchecked")
            << "Intro\n[Include examples.|checkbox]\nOutro" << QStringList{ "false" } << "Intro\n\nOutro";
        // A checked box inserts its own name as the text.
        QTest::newRow("required checkbox checked") << "Intro\n[Include examples.|checkbox]\nOutro"
                                                   << QStringList{ "true" } << "Intro\nInclude examples.\nOutro";
        // With no name to insert, the value itself is written. A required switch that is off gives
        // "false", an optional one gives nothing.
        QTest::newRow("unnamed required switch") << "x [!switch]" << QStringList{ "off" } << "x false";
        QTest::newRow("unnamed optional toggle off") << "x [?!toggle]" << QStringList{ "0" } << "x ";
        QTest::newRow("unnamed optional toggle on") << "x [?!toggle]" << QStringList{ "yes" } << "x true";
        // The chosen options are separated by \x1f. The literal is split after each one because a,
        // b and c are hex digits and would otherwise be read as part of the escape.
        QTest::newRow("list with prefix") << "[m|multiselect(prefix=\"- \", sep=\"\\n\"):a|b|c]"
                                          << QStringList{ QStringLiteral("a\x1f"
                                                                         "b\x1f"
                                                                         "c") }
                                          << "- a\n- b\n- c";
        QTest::newRow("list last separator") << "x [m|multiselect(sep=\", \", last=\" and \"):a|b|c]"
                                             << QStringList{ QStringLiteral("a\x1f"
                                                                            "b\x1f"
                                                                            "c") }
                                             << "x a, b and c";
        // Two chosen items are joined by the pair text.
        QTest::newRow("list pair separator") << "x [m|multiselect(pair=\" or \"):a|b|c]"
                                             << QStringList{ QStringLiteral("a\x1f"
                                                                            "b") }
                                             << "x a or b";
        // Without a pair text, two items use the last separator. The output follows the order of
        // the input, b before a, not the order of the options.
        QTest::newRow("list pair falls to last") << "x [m|multiselect(last=\" & \"):a|b]"
                                                 << QStringList{ QStringLiteral("b\x1f"
                                                                                "a") }
                                                 << "x b & a";
        // The empty text stands in for an empty choice, so this required list is not missing.
        QTest::newRow("list empty text") << "x [m|multiselect(empty=none):a|b]" << QStringList{ "" } << "x none";
        QTest::newRow("list empty, optional line") << "A\n[?m|multiselect:a]\nB" << QStringList{ "" } << "A\nB";
        // Clearing the text brings back the default instead of making the field missing.
        QTest::newRow("cleared default text") << "Hello [Who::World]" << QStringList{ "" } << "Hello World";
        QTest::newRow("required empty text") << "Hello [Who]" << QStringList{ "" } << "<missing:Who>";
        // A single blank counts as a value, so the result ends in two blanks: the body's and the
        // typed one.
        QTest::newRow("blank text is a value") << "Hello [Who]" << QStringList{ " " } << "Hello  ";
        // A lone minus is no number. The fallback is the default, then the minimum, then zero, as
        // this row and the next two show.
        QTest::newRow("number minus uses default") << "[n|number::5] kg" << QStringList{ "-" } << "5 kg";
        QTest::newRow("number minus uses min") << "[n|number(min=2)] kg" << QStringList{ "-" } << "2 kg";
        QTest::newRow("number minus uses zero") << "[n|number] kg" << QStringList{ "-" } << "0 kg";
        QTest::newRow("number clamped") << "[n|number(0,10)] kg" << QStringList{ "12" } << "10 kg";
        // The third field has a default and is not reported. The names come in body order.
        QTest::newRow("two required missing") << "[a] [b] [c::x]" << QStringList{ "", "", "" } << "<missing:a,b>";
        // A text that is no option falls back to the default b, not to the first option a.
        QTest::newRow("choice not an option") << "[c|dropdown:a|b::b]!" << QStringList{ "zzz" } << "b!";
        QTest::newRow("radio") << "[r|radio:a|b]!" << QStringList{ "b" } << "b!";
        QTest::newRow("colour unreadable is missing") << "[c|color]" << QStringList{ "blue" } << "<missing:c>";
        QTest::newRow("colour formatted") << "[c|color(rgb)]" << QStringList{ "#0f0" } << "rgb(0,255,0)";
        // ISO input is accepted although the field writes another pattern.
        QTest::newRow("date reformatted") << "[d|date(dd.MM.yyyy)]" << QStringList{ "2024-05-01" } << "01.05.2024";
        QTest::newRow("date unreadable with default")
            << "[d|date::2024-01-02]" << QStringList{ "soon" } << "2024-01-02";
        QTest::newRow("time default pattern") << "At [t|time]" << QStringList{ "7:05" } << "At 07:05";
        QTest::newRow("optional colour empty") << "A [?c|color] B" << QStringList{ "" } << "A  B";
        QTest::newRow("slider default kept") << "[s|slider(0,100,5)::40]%" << QStringList{ kKeep } << "40%";
        // Inputs belong to fields by position, so equal names do not share a value.
        QTest::newRow("same name, separate fields") << "[Name] & [Name]" << QStringList{ "a", "b" } << "a & b";
        QTest::newRow("literal escapes resolved") << "\\[x\\] [y]" << QStringList{ "1" } << "[x] 1";
    }
    void fill()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, inputs);
        QFETCH(QString, expected);
        const TemplateSegments segments = parser::parseTemplateSegments(body);
        const TemplateFields fields = parser::collectTemplateFields(segments);
        // Stops the row on a mismatch, because the loop below indexes both lists with the same
        // counter.
        QCOMPARE(fields.size(), inputs.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (inputs.at(i) != kKeep)
                fields.at(i)->controller().setText(inputs.at(i));
        FormattedValueCache cache;
        const fill::FillResult result = fill::fillTemplate(segments, cache);
        if (expected.startsWith(QLatin1String("<missing:"))) {
            QVERIFY(!result.text);
            QStringList names;
            for (const TemplateFieldPtr &f : result.missing)
                names << f->name();
            QCOMPARE(QStringLiteral("<missing:%1>").arg(names.join(u',')), expected);
        } else {
            QVERIFY(result.missing.isEmpty());
            QCOMPARE(result.text.value_or(QStringLiteral("<none>")), expected);
        }
    }

    void lineBreakTrims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("crlf") << "\r\nx\r\n"
                              << "x\r\n"
                              << "\r\nx";
        // One break is trimmed per call, so the second one stays.
        QTest::newRow("lf twice") << "\n\nx\n\n"
                                  << "\nx\n\n"
                                  << "\n\nx\n";
        QTest::newRow("cr") << "\rx\r"
                            << "x\r"
                            << "\rx";
        // In this order the two characters are separate breaks: the leading trim takes \n, the
        // trailing trim takes \r.
        QTest::newRow("lf cr is two breaks") << "\n\rx\n\r"
                                             << "\rx\n\r"
                                             << "\n\rx\n";
        QTest::newRow("none") << "x"
                              << "x"
                              << "x";
    }
    void lineBreakTrims()
    {
        QFETCH(QString, text);
        QFETCH(QString, leading);
        QFETCH(QString, trailing);
        QCOMPARE(fill::trimLeadingLineBreak(text), leading);
        QCOMPARE(fill::trimTrailingLineBreak(text), trailing);
    }

    // The cache answers for the raw text it was given, never for a field
    // that happens to reuse a freed field's address.
    void cacheIsPerField()
    {
        // The cache outlives the first field, which is released at the end of the inner block.
        FormattedValueCache cache;
        {
            const auto first
                = parser::collectTemplateFields(parser::parseTemplateSegments(QStringLiteral("[d|date(dd.MM.yyyy)]")));
            QCOMPARE(
                cache.formattedFieldValue(*first.first(), QStringLiteral("2024-05-01")), QStringLiteral("01.05.2024"));
        }
        // Several rounds give the allocator more chances to hand out the old address. The raw text
        // is the same as before, so a stale entry would show up as 01.05.2024.
        for (int i = 0; i < 4; ++i) {
            const auto next = parser::collectTemplateFields(parser::parseTemplateSegments(QStringLiteral("[d|date]")));
            QCOMPARE(
                cache.formattedFieldValue(*next.first(), QStringLiteral("2024-05-01")), QStringLiteral("2024-05-01"));
        }
    }
};

QTEST_GUILESS_MAIN(TestTemplateFill)
#include "tst_templatefill.moc"
