// The card's body with template fields as labelled chips and search marks.
#include "library/cardpreview.h"

#include <QtTest>

namespace {

const cardpreview::Colours kColours{"#m", "#c", "#t"};

QString label(const templates::TemplateField &field)
{
    // A nameless field gets a label with angle brackets, so the test also sees whether labels are
    // escaped.
    return field.name().isEmpty() ? QStringLiteral("<kind>") : field.name();
}

// Expected markup of one chip. The text is inserted as given, so rows must pass it already
// escaped. A lit chip passes the mark colour as its background.
QString chip(const QString &text, const QString &background = "#c")
{
    return QStringLiteral("<span style=\"background-color: %1; color: #t\">&nbsp;%2&nbsp;</span>")
        .arg(background, text);
}

QString mark(const QString &text) { return QStringLiteral("<span style=\"background-color: #m\">%1</span>").arg(text); }

QString wrap(const QString &inner)
{
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + inner + QStringLiteral("</span>");
}

} // namespace

class TestCardPreview final : public QObject {
    Q_OBJECT

private slots:
    void bodyHtml_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("html");
        // An empty result means there is nothing to decorate and the caller can draw the body
        // itself.
        QTest::newRow("plain text, no search: drawn as it is") << "Fix the grammar."
                                                               << ""
                                                               << "";
        QTest::newRow("cycler") << "Write in a [>Tone|cycler:professional|casual|friendly|formal] tone."
                                << "" << wrap("Write in a " + chip("Tone") + " tone.");
        // The chip shows only the name; neither the range nor the default 400 appears.
        QTest::newRow("stepper with a default") << "About [Words|stepper(200,800,50)::400] words"
                                                << "" << wrap("About " + chip("Words") + " words");
        QTest::newRow("two fields, a line break") << "[Topic]\nfor [Audience|dropdown:kids|adults]"
                                                  << "" << wrap(chip("Topic") + "<br>for " + chip("Audience"));
        // Blanks in a label become non-breaking, so a chip is not split across lines.
        QTest::newRow("a label with blanks stays on one line") << "[Target language|select:de|fr]"
                                                               << "" << wrap(chip("Target&nbsp;language"));
        QTest::newRow("a field without a name") << "On [!date]"
                                                << "" << wrap("On " + chip("&lt;kind&gt;"));
        QTest::newRow("markup in the text is escaped") << "a < b & [x]"
                                                       << "" << wrap("a &lt; b &amp; " + chip("x"));
        // Without a closing bracket there is no field, so this counts as plain text and gives an
        // empty result.
        QTest::newRow("an unclosed bracket stays text") << "a [b"
                                                        << ""
                                                        << "";
        // Only the matched part is marked: "brief" is wrapped and "ly" follows outside.
        QTest::newRow("a mark in the text") << "Shorten [Text] briefly"
                                            << "brief" << wrap("Shorten " + chip("Text") + " " + mark("brief") + "ly");
        // The match lies in an option that the chip does not show, so the whole chip takes the
        // mark colour.
        QTest::newRow("a mark inside the markup lights the chip") << "Use [Tone|cycler:calm|bold]"
                                                                  << "calm" << wrap("Use " + chip("Tone", "#m"));
        // The match covers "b[c": its text part b gets a mark, and its part inside the markup
        // lights the chip.
        QTest::newRow("a mark across text and markup") << "ab[cd]"
                                                       << "b[c" << wrap("a" + mark("b") + chip("cd", "#m"));
        // Matching ignores case, and marks alone are enough to produce HTML.
        QTest::newRow("marks without fields") << "one two one"
                                              << "ONE" << wrap(mark("one") + " two " + mark("one"));
        QTest::newRow("the same field twice") << "[x] and [x]"
                                              << "" << wrap(chip("x") + " and " + chip("x"));
    }
    void bodyHtml()
    {
        QFETCH(QString, body);
        QFETCH(QString, search);
        QFETCH(QString, html);
        // The ranges are computed on the raw body, so their positions count the field markup as
        // well as the visible text.
        QCOMPARE(cardpreview::bodyHtml(body, highlightRanges(body, search), kColours, label), html);
    }
};

QTEST_APPLESS_MAIN(TestCardPreview)
#include "tst_cardpreview.moc"
