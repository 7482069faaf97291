/*
 * Runs table-driven checks on functions that turn the text of a template field into its final
 * form, for colours, numbers, switches, choices and lists. Qt Test pairs a slot with the slot of
 * the same name plus "_data": the latter fills a table, and the former then runs once per row and
 * fetches the columns by name. In the colour and number tables an empty expected string means that
 * the input is rejected. No state is shared between slots, so their order does not matter.
 */
#include "templates/templatevalues.h"

#include <QTest>

using namespace templates;
using namespace templates::values;

// Table columns travel through QVariant, so these types have to be known to the meta-type system
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(templates::TemplateColorFormat)

class TestTemplateValues final : public QObject {
    Q_OBJECT

private slots:
    void colorField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TemplateColorFormat>("format");
        QTest::addColumn<QString>("expected");

        using F = TemplateColorFormat;
        QTest::newRow("short hex") << "#f00" << F::Auto << "#FF0000";
        QTest::newRow("no hash") << "F00" << F::Auto << "#FF0000";
        QTest::newRow("0x prefix") << "0xff0000" << F::Auto << "#FF0000";
        // Eight digits are read alpha first. FF is opaque, so Auto leaves the alpha out, whereas
        // 80 two rows below is kept.
        QTest::newRow("eight digits opaque") << "#FFFF0000" << F::Auto << "#FF0000";
        // Short forms double each digit, and alpha leads here too: 8, f, 0, 0 becomes 88, FF, 00,
        // 00.
        QTest::newRow("four digits alpha first") << "#8f00" << F::Hexa << "#88FF0000";
        QTest::newRow("eight digits alpha first") << "#80FF0000" << F::Auto << "#80FF0000";
        QTest::newRow("five digits") << "#12345" << F::Auto << "";
        QTest::newRow("not hex") << "#ggg" << F::Auto << "";
        QTest::newRow("rgb out of range") << "rgb(300,0,0)" << F::Auto << "";
        QTest::newRow("rgb case and blanks") << "RGB( 10 , 20 , 30 )" << F::Rgb << "rgb(10,20,30)";
        QTest::newRow("rgb too few") << "rgb(10,20)" << F::Auto << "";
        // An alpha of 1 is the fraction 1.0, not the byte 1, which would give #01FF0000.
        QTest::newRow("rgba one is opaque") << "rgba(255,0,0,1)" << F::Auto << "#FF0000";
        QTest::newRow("rgba transparent") << "rgba(255,0,0,0)" << F::Auto << "#00FF0000";
        // The fraction becomes a byte by rounding: 0.5 * 255 = 127.5, hence 128.
        QTest::newRow("argb fraction") << "argb(0.5,255,0,0)" << F::Argb << "argb(128,255,0,0)";
        // An alpha above 1 counts as a byte and is written back as a fraction: 128 / 255 =
        // 0.50196, shown as 0.502.
        QTest::newRow("rgba byte alpha") << "rgba(0,0,255,128)" << F::Rgba << "rgba(0,0,255,0.502)";
        QTest::newRow("alpha above byte") << "rgba(0,0,0,256)" << F::Auto << "";
        QTest::newRow("alpha negative") << "rgba(0,0,0,-0.1)" << F::Auto << "";
        QTest::newRow("alpha not finite") << "rgba(0,0,0,nan)" << F::Auto << "";
        QTest::newRow("hex drops alpha") << "#80FF0000" << F::Hex << "#FF0000";
        QTest::newRow("rgb drops alpha") << "#80FF0000" << F::Rgb << "rgb(255,0,0)";
        // Hex 33 is 51, and 51 / 255 is exactly 0.2, so no padding zeros follow.
        QTest::newRow("rgba fraction 0.2") << "#33000000" << F::Rgba << "rgba(0,0,0,0.2)";
        QTest::newRow("nonsense") << "nonsense" << F::Auto << "";
        QTest::newRow("empty") << "  " << F::Auto << "";
    }
    void colorField()
    {
        // The names and types fetched here must match the columns of the table, or the test fails
        // at run time.
        QFETCH(QString, text);
        QFETCH(TemplateColorFormat, format);
        QFETCH(QString, expected);
        QCOMPARE(formatColorFieldValue(text, format), expected);
    }

    void alphaFraction()
    {
        QCOMPARE(alphaFractionText(255), QStringLiteral("1"));
        QCOMPARE(alphaFractionText(0), QStringLiteral("0"));
        QCOMPARE(alphaFractionText(128), QStringLiteral("0.502"));
        QCOMPARE(alphaFractionText(51), QStringLiteral("0.2"));
    }

    void numberField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("min");
        QTest::addColumn<std::optional<double>>("max");
        QTest::addColumn<std::optional<int>>("precision");
        QTest::addColumn<std::optional<double>>("step");
        QTest::addColumn<QString>("expected");

        // The row operator checks the type of each value against its column, so the empty cases
        // need typed optionals; a bare std::nullopt would not match.
        const std::optional<double> none;
        const std::optional<int> noPrecision;
        QTest::newRow("precision 2") << " 12.3456 " << none << none << std::optional<int>(2) << none << "12.35";
        // A step sets the number of decimals but does not snap to its multiples: 0.5 has one
        // decimal, so 12.3456 gives 12.3 and not 12.5.
        QTest::newRow("step decimals, not multiple")
            << " 12.3456 " << none << none << noPrecision << std::optional<double>(0.5) << "12.3";
        QTest::newRow("max clamps") << " 12.3456 " << none << std::optional<double>(10) << noPrecision << none << "10";
        QTest::newRow("min clamps") << "-4" << std::optional<double>(0) << none << noPrecision << none << "0";
        QTest::newRow("letters") << "abc" << none << none << noPrecision << none << "";
        QTest::newRow("lone minus") << "-" << none << none << noPrecision << none << "";
        // Step 5 has no decimals, so 7.4 rounds to 7 instead of moving to the multiple 5.
        QTest::newRow("step 5 rounds whole") << "7.4" << none << none << noPrecision << std::optional<double>(5) << "7";
        QTest::newRow("precision capped at 12")
            << "1" << none << none << std::optional<int>(20) << none << "1.000000000000";
        // An explicit precision pads with zeros, while decimals taken from a step are an upper
        // limit: 5.5 with step 0.25 stays 5.5, not 5.50.
        QTest::newRow("precision keeps zeros") << "7" << none << none << std::optional<int>(2) << none << "7.00";
        QTest::newRow("step trims zeros")
            << "5.5" << none << none << noPrecision << std::optional<double>(0.25) << "5.5";
        // With neither precision nor step, the text must still read back as the same double, so it
        // is not shortened to 0.3.
        QTest::newRow("shortest form") << "0.30000000000000004" << none << none << noPrecision << none
                                       << "0.30000000000000004";
        QTest::newRow("whole number no point") << "-3.0" << none << none << noPrecision << none << "-3";
        // Rounding half to even would give -2 here.
        QTest::newRow("half away from zero") << "-2.5" << none << none << std::optional<int>(0) << none << "-3";
        QTest::newRow("exponent reads") << "1e3" << none << none << noPrecision << none << "1000";
        QTest::newRow("plus sign reads") << "+2" << none << none << noPrecision << none << "2";
        // Four hundred nines exceed the largest double, about 1.8e308, and the result is empty
        // rather than infinity.
        QTest::newRow("beyond real range") << QString(400, u'9') << none << none << noPrecision << none << "";
        QTest::newRow("not a number") << "NaN" << none << none << noPrecision << none << "";
        QTest::newRow("infinity") << "inf" << none << none << noPrecision << none << "";
        // A negative value that rounds to zero loses its sign; plain fixed formatting would print
        // -0.00.
        QTest::newRow("rounded to zero") << "-0.001" << none << none << std::optional<int>(2) << none << "0.00";
        QTest::newRow("huge value with precision")
            << "1e300" << none << none << std::optional<int>(2) << none << QString::number(1e300, 'f', 2);
    }
    void numberField()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, min);
        QFETCH(std::optional<double>, max);
        QFETCH(std::optional<int>, precision);
        QFETCH(std::optional<double>, step);
        QFETCH(QString, expected);
        // min and max have the same type, so swapping them would still compile.
        QCOMPARE(formatNumberFieldValue(text, min, max, precision, step), expected);
    }

    void stepDecimals_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("5") << 5.0 << 0;
        QTest::newRow("0.25") << 0.25 << 2;
        // 2.50 and 2.5 are the same double, so the trailing zero cannot count as a decimal.
        QTest::newRow("2.50") << 2.50 << 1;
        QTest::newRow("1e-7") << 1e-7 << 7;
        // A step this small yields 0 decimals, not 15, unlike 1e-7 above.
        QTest::newRow("1e-15") << 1e-15 << 0;
        QTest::newRow("negative") << -0.5 << 1;
        QTest::newRow("zero") << 0.0 << 0;
    }
    void stepDecimals()
    {
        QFETCH(double, step);
        QFETCH(int, decimals);
        // The qualifier is needed because the slot of the same name hides the namespace function
        // inside this class.
        QCOMPARE(values::stepDecimals(step), decimals);
    }

    void boolText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "none" for none
        QTest::newRow("YES") << " YES "
                             << "true";
        QTest::newRow("1") << "1"
                           << "true";
        QTest::newRow("on") << "on"
                            << "true";
        QTest::newRow("off") << "off"
                             << "false";
        QTest::newRow("0") << "0"
                           << "false";
        QTest::newRow("maybe") << "maybe"
                               << "none";
        QTest::newRow("empty") << ""
                               << "none";
    }
    void boolText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Unrecognised text gives an empty optional; mapping it to "none" keeps it distinct from a
        // real "false".
        QCOMPARE(normalizeBoolText(text).value_or(QStringLiteral("none")), expected);
    }

    void selectedOptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("expected");

        const QStringList abc{ "a", "b", "c" };
        // Results follow the order of the value, not of the options: b matches, #1 refers to a, x
        // is no option and is dropped, and the second b is a duplicate.
        QTest::newRow("value order, once each") << "b, #1, x, b" << abc << ", " << QStringList{ "b", "a" };
        // The literal is split because a hex escape takes every hex digit that follows, so "\x1fa"
        // would swallow the a.
        QTest::newRow("form format") << QStringLiteral("c\x1f"
                                                       "a")
                                     << abc << ", " << QStringList{ "c", "a" };
        QTest::newRow("reference with blank") << "# 3" << abc << ", " << QStringList{ "c" };
        // References count from 1, so with three options both #4 and #0 select nothing.
        QTest::newRow("reference out of range") << "#4,#0" << abc << ", " << QStringList();
        QTest::newRow("separator absent falls to comma") << "a,c" << abc << " / " << QStringList{ "a", "c" };
        QTest::newRow("own separator") << "a / c" << abc << " / " << QStringList{ "a", "c" };
        // The option b is present to expose a wrong split: cutting at the escaped comma would
        // select it.
        QTest::newRow("escaped comma is text") << "a\\,b" << QStringList{ "a,b", "b" } << ", " << QStringList{ "a,b" };
        // The backslash before a question mark is kept for matching, so the option a? is not
        // chosen.
        QTest::newRow("escaped question mark stays")
            << "a\\?" << QStringList{ "a?", "a\\?" } << ", " << QStringList{ "a\\?" };
        QTest::newRow("no options") << "a" << QStringList() << ", " << QStringList();
        QTest::newRow("empty value") << "" << abc << ", " << QStringList();
    }
    void selectedOptions()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, options);
        QFETCH(QString, separator);
        QFETCH(QStringList, expected);
        QCOMPARE(parseSelectedOptions(value, options, nullptr, separator), expected);
    }

    void choiceDefault_data()
    {
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "a";
        QTest::newRow("option") << "c"
                                << "c";
        QTest::newRow("reference") << "#3"
                                   << "c";
        QTest::newRow("reference too large") << "#4"
                                             << "a";
        // A number without the hash is plain text. It matches no option, so the first one is used.
        QTest::newRow("bare number") << "3"
                                     << "a";
        QTest::newRow("trimmed") << " b "
                                 << "b";
    }
    void choiceDefault()
    {
        QFETCH(QString, defaultText);
        QFETCH(QString, expected);
        QCOMPARE(resolveChoiceDefault({ "a", "b", "c" }, defaultText), expected);
        // Without options there is nothing to fall back on, so the result is empty whatever the
        // default text is.
        QCOMPARE(resolveChoiceDefault({}, defaultText), QString());
    }

    void listSplitting()
    {
        // The first separator follows a backslash and does not split, and the backslash stays in
        // the piece. The trailing separator yields an empty last piece.
        QCOMPARE(splitOnUnescapedSeparator(QStringLiteral("a\\ / b / c / "), QStringLiteral(" / ")),
            (QStringList{ "a\\ / b", "c", "" }));
        // The first backslash escapes the second, which leaves the comma free to split.
        QCOMPARE(splitOnUnescapedComma(QStringLiteral("a\\\\,b")), (QStringList{ "a\\\\", "b" }));
        // Empty input gives an empty list, not a list holding one empty string.
        QCOMPARE(splitOnUnescapedComma(QString()), QStringList());
    }

    void singleLinePaste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        // Line breaks are removed without putting a blank in their place.
        QTest::newRow("unix lines") << "a\nb"
                                    << "ab";
        QTest::newRow("windows lines") << "a\r\nb"
                                       << "ab";
        QTest::newRow("old mac lines") << "a\rb"
                                       << "ab";
        QTest::newRow("one line") << "a b"
                                  << "a b";
    }
    void singleLinePaste()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QCOMPARE(singleLinePasteText(clipboard), expected);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTemplateValues)
#include "tst_templatevalues.moc"
