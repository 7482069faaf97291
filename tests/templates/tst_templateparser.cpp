/*
 * Checks what the template parser makes of a body, mostly by turning the parse into one line of
 * text and comparing it with the expected line. Table slots ending in _data feed the slot of the
 * same name, row by row. Other tests cover the parser's building blocks (argument lists,
 * unescaping), the field summaries, the sharing of field objects between copies, and very long
 * bodies. The expected lines depend on the notation of describeSegments, so a change there affects
 * the segment tables and the long body tests alike.
 */
#include "templates/templateparser.h"
#include "templates/templatesyntax.h"

#include "templatetestsupport.h"

#include <QTest>

using namespace templates;
using templates::testing::describeSegments;

namespace {
// Divisible by 2, 4 and 32, so the repeat counts derived from it below are exact.
constexpr int kLongBody = 512 * 1024;
}

// Each row is a body and its whole parse, one element per segment joined by
// " | ": "L:<literal>" or "F:<kind> '<name>' <settings that differ>".
class TestTemplateParser final : public QObject {
    Q_OBJECT

private slots:
    void segments_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no brackets") << "plain text"
                                     << "L:plain text";
        // An empty body still gives one segment, an empty literal.
        QTest::newRow("empty body") << ""
                                    << "L:";
        // With no default given, the first option becomes the default.
        QTest::newRow("inline cycler") << "Tone: [>Tone|cycler:calm|neutral|urgent]"
                                       << "L:Tone:  | F:cycler 'Tone' opts=calm;neutral;urgent def=calm inline";
        // A field alone on its line is a block even without the block mark.
        QTest::newRow("own line text") << "[Topic]"
                                       << "F:text 'Topic' block ownLine";
        // The mark makes the field a block, but ownLine stays unset because text shares the line.
        QTest::newRow("block mark mid-line") << "Intro [*Topic]"
                                             << "L:Intro  | F:text 'Topic' block";
        QTest::newRow("optional") << "[?Notes]"
                                  << "F:text 'Notes' block ownLine optional";
        // The bang means there is no name and the type word follows directly. The optional mark
        // has to come before it.
        QTest::newRow("unnamed optional date") << "[?!date]"
                                               << "F:date '' block ownLine optional format=yyyy-MM-dd";
        // After the bang the question mark is part of the type word. "?date" is unknown, so the
        // field becomes plain text and is not optional.
        QTest::newRow("marks after bang") << "[!?date]"
                                          << "F:text '' block ownLine";
        // Marks may come in this mixed order with blanks between them, and the name starts after
        // the last one.
        QTest::newRow("all marks, blanks between") << "[* > ? x]"
                                                   << "F:text 'x' block ownLine inline optional";
        QTest::newRow("empty brackets") << "[]"
                                        << "F:text '' block ownLine";
        // The blank is trimmed away, so the name is empty, but the brackets still make a field.
        QTest::newRow("blank brackets") << "a [ ] b"
                                        << "L:a  | F:text '' | L: b";
        // A single colon inside an option is kept. The first colon ends the type word, and a
        // default would need a double colon.
        QTest::newRow("colons in options") << "[Aspect|cycler:1:1|4:3|16:9]"
                                           << "F:cycler 'Aspect' opts=1:1;4:3;16:9 def=1:1 block ownLine";
        QTest::newRow("two fields same name") << "[x] and [x]"
                                              << "F:text 'x' | L: and  | F:text 'x'";
        // CRLF bounds a line just as LF does, and the breaks stay in the neighbouring literals.
        QTest::newRow("CRLF line context") << "a\r\n[x]\r\nb"
                                           << "L:a\\r\\n | F:text 'x' block ownLine | L:\\r\\nb";

        // Escapes and brackets.
        QTest::newRow("escaped brackets") << "\\[not a field\\]"
                                          << "L:[not a field]";
        // With its opening bracket escaped, the closing bracket has no partner and is plain text.
        QTest::newRow("escaped opening only") << "\\[x]"
                                              << "L:[x]";
        // Two backslashes do not escape the bracket that follows, so [x] is still a field.
        QTest::newRow("even backslashes") << "\\\\[x]"
                                          << "L:\\\\ | F:text 'x'";
        // A closed group that contains another group is literal as a whole, so the inner [b] is no
        // field either.
        QTest::newRow("nested group literal") << "[a [b] c]"
                                              << "L:[a [b] c]";
        // Here the outer bracket never closes. It becomes text and the inner [b] is a field again,
        // unlike in the row above.
        QTest::newRow("unclosed outer") << "[a [b] c"
                                        << "L:[a  | F:text 'b' | L: c";
        QTest::newRow("unclosed bracket") << "a [b"
                                          << "L:a [b";
        // The escaped bar does not split the options. It is resolved afterwards, which leaves
        // "yes|no" as one option.
        QTest::newRow("escaped bar in option") << "[Say it|dropdown:yes\\|no|maybe]"
                                               << "F:dropdown 'Say it' opts=yes|no;maybe def=yes|no block ownLine";
        QTest::newRow("escaped bar in name") << "[a\\|b]"
                                             << "F:text 'a|b' block ownLine";
        QTest::newRow("escaped closing in name") << "[a\\]b]"
                                                 << "F:text 'a]b' block ownLine";
        // The open quote inside the parentheses hides the closing bracket, so the whole body stays
        // literal.
        QTest::newRow("unclosed quote in parens") << "[x|date('yyyy]"
                                                  << "L:[x|date('yyyy]";
        // An apostrophe inside a word is a letter, also inside parentheses.
        QTest::newRow("apostrophe in parens") << "[Tone|dropdown:calm (don't)|x]"
                                              << "F:dropdown 'Tone' opts=calm (don't);x def=calm (don't) block ownLine";
        // The default after the apostrophe must still be found. If the apostrophe opened a quote,
        // "::b" would be hidden.
        QTest::newRow("apostrophe in parens before default") << "[T|dropdown:a (don't)|b::b]"
                                                             << "F:dropdown 'T' opts=a (don't);b def=b block ownLine";
        QTest::newRow("apostrophe in name before default") << "[don't::x]"
                                                           << "F:text 'don't' def=x block ownLine";

        // Choice kinds.
        QTest::newRow("type word any case") << "[x|Dropdown:a|b]"
                                            << "F:dropdown 'x' opts=a;b def=a block ownLine";
        // The type word matches in mixed case, and the reversed bounds are put in order.
        QTest::newRow("argument type word any case") << "[n|NumBer(10, 1)]"
                                                     << "F:number 'n' def=1 block ownLine min=1 max=10";
        // U+017F folds to "s" under Unicode case folding, so a match that folds case that way
        // would wrongly accept this as select.
        QTest::newRow("look-alike letter names no kind") << "[x|\u017Felect:a|b]"
                                                         << "F:text 'x' block ownLine";
        // A prefix of a type word is not enough.
        QTest::newRow("type word cut short") << "[n|numbe(1, 2)]"
                                             << "F:text 'n' block ownLine";
        // A dropdown needs at least one option, otherwise it turns into a text field.
        QTest::newRow("dropdown without options") << "[x|dropdown]"
                                                  << "F:text 'x' block ownLine";
        // Blank options are dropped, which leaves none, with the same outcome as in the row above.
        QTest::newRow("dropdown empty options") << "[x|dropdown: | ]"
                                                << "F:text 'x' block ownLine";
        // An argument list on a dropdown makes the field plain text, even though an option is
        // given.
        QTest::newRow("dropdown with arguments") << "[x|dropdown(1):a]"
                                                 << "F:text 'x' block ownLine";
        // "#2" names an option by position, counted from one, so the default is b.
        QTest::newRow("radiogroup reference") << "[r|radiogroup:a|b::#2]"
                                              << "F:radio 'r' opts=a;b def=b block ownLine";
        // A default that is not among the options gives way to the first option.
        QTest::newRow("radiobox unknown default") << "[r|radiobox:a|b::c]"
                                                  << "F:radio 'r' opts=a;b def=a block ownLine";
        QTest::newRow("select trimmed") << "[s|select: a | b ::b]"
                                        << "F:select 's' opts=a;b def=b block ownLine";
        QTest::newRow("unknown word") << "[x|fancy:a|b]"
                                      << "F:text 'x' block ownLine";
        // After the bang there is no name part, so the bar separates options rather than a name
        // from a type.
        QTest::newRow("bang ignores bars") << "[!dropdown:a|b]"
                                           << "F:dropdown '' opts=a;b def=a block ownLine";

        // Check kinds.
        QTest::newRow("checkbox") << "x [Include examples.|checkbox]"
                                  << "L:x  | F:checkbox 'Include examples.' def=false";
        // "1" counts as true here and "yes" does two rows down in the switch, while an unreadable
        // word such as "maybe" gives false.
        QTest::newRow("check true") << "[c|check::1]"
                                    << "F:checkbox 'c' def=true block ownLine";
        QTest::newRow("switch yes") << "[s|switch::yes]"
                                    << "F:switchbox 's' def=true block ownLine";
        QTest::newRow("switchbox") << "[s|switchbox]"
                                   << "F:switchbox 's' def=false block ownLine";
        QTest::newRow("toggle unreadable") << "[t|toggle::maybe]"
                                           << "F:toggle 't' def=false block ownLine";

        // Number kinds.
        QTest::newRow("stepper positional") << "[Calories|stepper(1500,2500,100)::2000]"
                                            << "F:stepper 'Calories' def=2000 block ownLine min=1500 max=2500 step=100";
        // The bounds are swapped into order first. The missing default then starts at the lower
        // one, 1.
        QTest::newRow("bounds swapped") << "[n|number(10, 1)]"
                                        << "F:number 'n' def=1 block ownLine min=1 max=10";
        // Without a default or a minimum the value starts at 0. The next row but one shows a
        // minimum of 5 taking its place.
        QTest::newRow("number bare") << "[n|number]"
                                     << "F:number 'n' def=0 block ownLine";
        QTest::newRow("number named min") << "[n|number(min=5)]"
                                          << "F:number 'n' def=5 block ownLine min=5";
        // The named max=9 replaces the positional 2, while the positional minimum 1 stays.
        QTest::newRow("named beats positional") << "[n|number(1, 2, max=9)]"
                                                << "F:number 'n' def=1 block ownLine min=1 max=9";
        // The step 5 has no decimals, so 42.4 becomes 42. It is not moved to a multiple of the
        // step, which would be 40.
        QTest::newRow("slider rounds to step decimals") << "[s|slider(0, 100, 5)::42.4]"
                                                        << "F:slider 's' def=42 block ownLine min=0 max=100 step=5";
        // The precision fixes the number of decimals written, so 3 becomes 3.00.
        QTest::newRow("precision keeps zeros") << "[p|number(precision=2)::3]"
                                               << "F:number 'p' def=3.00 block ownLine precision=2";
        QTest::newRow("negative precision absent") << "[p|number(precision=-1)::3]"
                                                   << "F:number 'p' def=3 block ownLine";
        // "abc" sets no bound, while "1e1" is read as 10 and clamps the default 50 down to it.
        QTest::newRow("unreadable bound absent") << "[n|number(min=abc, max=1e1)::50]"
                                                 << "F:number 'n' def=10 block ownLine max=10";
        QTest::newRow("default clamped") << "[n|number(0, 10)::99]"
                                         << "F:number 'n' def=10 block ownLine min=0 max=10";
        QTest::newRow("blank before arguments") << "[n|number (1, 3)]"
                                                << "F:number 'n' def=1 block ownLine min=1 max=3";
        // Anything after the closing parenthesis spoils the type part, and the field falls back to
        // text with its name kept.
        QTest::newRow("text after arguments") << "[n|number(1) x]"
                                              << "F:text 'n' block ownLine";
        // An open parenthesis alone does not hide the closing bracket, unlike an open quote. The
        // field exists but is plain text.
        QTest::newRow("missing closing paren") << "[n|number(1]"
                                               << "F:text 'n' block ownLine";

        // Text areas.
        QTest::newRow("textarea swapped, inline mark") << "[>x|textarea(20, 10)]"
                                                       << "F:text 'x' block ownLine inline minLines=10 maxLines=20";
        // A text area is a block even in the middle of a line. A maximum of 0 counts as not set.
        QTest::newRow("textarea named") << "a [t|textarea(minlines=3, max=0)]"
                                        << "L:a  | F:text 't' block minLines=3";

        // Colours.
        QTest::newRow("color rgba") << "[c|color(format=rgba)::#80ff0000]"
                                    << "F:color 'c' def=rgba(255,0,0,0.502) block ownLine color=rgba";
        // An unreadable default is dropped, and the colour field stays without one.
        QTest::newRow("color nonsense default") << "[c|color::nonsense]"
                                                << "F:color 'c' block ownLine";
        // The short #f00 is expanded to full digits and given opaque alpha, which this format
        // writes first: FF, then FF0000.
        QTest::newRow("color hex8 word") << "[c|color(hex8)::#f00]"
                                         << "F:color 'c' def=#FFFF0000 block ownLine color=hexa";
        // The format word matches in upper case too. The eight digits are read alpha first, so 80
        // gives 128.
        QTest::newRow("color argb") << "[c|color(ARGB)::#80ff0000]"
                                    << "F:color 'c' def=argb(128,255,0,0) block ownLine color=argb";
        // An unknown format word leaves the field with its normal hex output.
        QTest::newRow("color unknown format") << "[c|color(cmyk)::#f00]"
                                              << "F:color 'c' def=#FF0000 block ownLine";

        // Dates and times.
        QTest::newRow("date pattern") << "[d|date(dd.MM.yyyy)::2024-05-01]"
                                      << "F:date 'd' def=01.05.2024 block ownLine format=dd.MM.yyyy";
        // A pattern that cannot be used is replaced by the kind's own default pattern, and the
        // default date is written with that.
        QTest::newRow("date unusable pattern") << "[d|date(format=EEE)::2024-05-01]"
                                               << "F:date 'd' def=2024-05-01 block ownLine format=yyyy-MM-dd";
        // The single-digit hour does not fit HH:mm but is still read, then written back with two
        // digits.
        QTest::newRow("time fallback reader") << "[t|time::7:05]"
                                              << "F:time 't' def=07:05 block ownLine format=HH:mm";
        // The default may use the ISO "T", while the stored text follows the pattern with a blank.
        QTest::newRow("datetime ISO default")
            << "[dt|datetime::2024-05-01T10:20]"
            << "F:datetime 'dt' def=2024-05-01 10:20 block ownLine format=yyyy-MM-dd HH:mm";
        // The field stays a date field, and just its default is lost.
        QTest::newRow("date bad default") << "[d|date::soon]"
                                          << "F:date 'd' block ownLine format=yyyy-MM-dd";
        // The type word must match as a whole, so extra letters after datetime give a text field.
        QTest::newRow("datetimex unknown") << "[x|datetimex]"
                                           << "F:text 'x' block ownLine";

        // Multiselect.
        QTest::newRow("multiselect references")
            << "[Sections|multiselect:a|b|c|d::#1,#3]"
            << "F:multiselect 'Sections' opts=a;b;c;d def=a<US>c block ownLine sep=\\n";
        // The default is split with the field's own separator, so "a / c" selects a and c. They
        // are stored with the unit separator between them.
        QTest::newRow("multiselect given sep") << "x [S|multiselect(sep=\" / \"):a|b|c|d::a / c]"
                                               << "L:x  | F:multiselect 'S' opts=a;b;c;d def=a<US>c sep= / ";
        // A positional argument is taken as the separator with its blanks intact.
        QTest::newRow("multiselect positional sep") << "x [m|multiselect( / ):a|b]"
                                                    << "L:x  | F:multiselect 'm' opts=a;b sep= / ";
        // Splitting this argument at its comma would leave no usable separator, so it is taken
        // whole.
        QTest::newRow("multiselect only commas") << "x [m|multiselect(, ):a]"
                                                 << "L:x  | F:multiselect 'm' opts=a sep=, ";
        // The body holds a backslash and an "n", which the separator setting turns into a real
        // line break.
        QTest::newRow("multiselect sep newline") << "x [n|multiselect(sep=\\n):a|b]"
                                                 << "L:x  | F:multiselect 'n' opts=a;b sep=\\n";
        // Unlike a dropdown, a multiselect without options keeps its kind.
        QTest::newRow("multiselect quoted newline") << "x [n|multiselect(sep='\\n')]"
                                                    << "L:x  | F:multiselect 'n' sep=\\n";
        // The escaped bar is resolved and the outer blanks are trimmed, which gives "a | b" and
        // "c". With no separator given, a list within a line uses a comma and a blank.
        QTest::newRow("multiselect unescape then trim") << "x [m|multiselect: a \\| b | c]"
                                                        << "L:x  | F:multiselect 'm' opts=a | b;c sep=, ";
        // Quotes preserve the blanks at both ends of a value, while the unquoted "none" needs
        // none.
        QTest::newRow("multiselect join settings")
            << "x [m|multiselect(last=\" and \", pair=\" or \", empty=none, prefix=\"- \"):a|b]"
            << "L:x  | F:multiselect 'm' opts=a;b sep=,  last= and  pair= or  empty=none prefix=- ";
    }
    void segments()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(describeSegments(parser::parseTemplateSegments(body)).join(QLatin1String(" | ")), expected);
    }

    // Bodies of half a million characters whose brackets mostly never close:
    // each unmatched "[" must not cost a pass over the rest of the body.
    void longBodiesOfUnmatchedBrackets_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");

        const QString opens(kLongBody, u'[');
        QTest::newRow("open brackets only") << opens << QStringLiteral("L:") + opens;
        // The last brackets do form a field. It shares its line with the run before it, so it is
        // not marked ownLine.
        QTest::newRow("open brackets, then a field") << opens + QStringLiteral("[x]") << QStringLiteral("L:") + opens + QStringLiteral(" | F:text 'x'");

        // Adds an open parenthesis after each bracket, so the search for a closing bracket also
        // has to cope with nesting that never ends.
        const QString parens = QStringLiteral("[(").repeated(kLongBody / 2);
        QTest::newRow("brackets in parentheses") << parens << QStringLiteral("L:") + parens;
        // The field at the end must still be found after 262,144 unclosed pairs.
        QTest::newRow("brackets in parentheses, then a field on its own line")
            << parens + QStringLiteral("\n[Topic]") << QStringLiteral("L:") + parens + QStringLiteral("\\n | F:text 'Topic' block ownLine");

        // Adds an open quote as well, the state in which a closing bracket would be hidden.
        const QString quoted = QStringLiteral("[(\"x").repeated(kLongBody / 4);
        QTest::newRow("brackets in quoted parentheses") << quoted << QStringLiteral("L:") + quoted;

        // The expected description is built alongside the body. Each round adds one literal, " [a
        // ", and one field, b, so 16,384 rounds give 32,768 segments.
        QString unmatchedAround;
        QStringList described;
        for (int i = 0; i < kLongBody / 32; ++i) {
            unmatchedAround += QStringLiteral(" [a [b]");
            described << QStringLiteral("L: [a ") << QStringLiteral("F:text 'b'");
        }
        QTest::newRow("an unmatched bracket before every field") << unmatchedAround << described.join(QStringLiteral(" | "));
    }
    void longBodiesOfUnmatchedBrackets()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // Compares the result alone. The cost of the parse shows in how long the slot runs.
        QCOMPARE(describeSegments(parser::parseTemplateSegments(body)).join(QLatin1String(" | ")), expected);
    }

    void placeholderAndController()
    {
        const auto segments = parser::parseTemplateSegments(QStringLiteral("A [ ?Tone | cycler : a | b :: #2 ] B"));
        const auto fields = parser::collectTemplateFields(segments);
        QCOMPARE(fields.size(), 1);
        // The placeholder is the source text with brackets, marks and blanks as written, although
        // name, options and default are trimmed.
        QCOMPARE(fields.first()->settings().placeholder, QStringLiteral("[ ?Tone | cycler : a | b :: #2 ]"));
        // The controller starts with the resolved default: "#2" has become b.
        QCOMPARE(fields.first()->controller().text(), QStringLiteral("b"));
        QCOMPARE(fields.first()->controller().cursorPosition(), TemplateFieldController::kNoCursor);
    }

    void optionIndexLastWins()
    {
        const auto fields
            = parser::collectTemplateFields(parser::parseTemplateSegments(QStringLiteral("[x|select:a|b|a]")));
        // The option a stands at positions 0 and 2, and the later one overwrites the earlier.
        QCOMPARE(fields.first()->optionIndex().value(QStringLiteral("a")), 2);
    }

    void fieldOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("positional");
        QTest::addColumn<QString>("named"); // "key=value;..." in key order

        QTest::newRow("blank") << "  " << QStringList() << "";
        // Blanks around positional parts are kept because they can matter, for instance in a
        // separator such as " / ".
        QTest::newRow("positional keep blanks") << " a , b" << QStringList{ " a ", " b" } << "";
        QTest::newRow("named trimmed, key lowered") << "Min = 3 ,max=4" << QStringList() << "max=4;min=3";
        // The quotes keep the comma from splitting the value and protect the blanks around it.
        QTest::newRow("quoted value keeps blanks") << "sep=' , '" << QStringList() << "sep= , ";
        // With nothing before the equals sign there is no key, so the whole part is positional.
        QTest::newRow("equals first is positional") << "=x" << QStringList{ "=x" } << "";
        QTest::newRow("escaped comma") << "a\\,b" << QStringList{ "a,b" } << "";
        QTest::newRow("repeated key keeps last") << "k=1,k=2" << QStringList() << "k=2";
        // Empty parts take no position, so a comes first in spite of the commas before it.
        QTest::newRow("empty parts skipped") << ",,a,," << QStringList{ "a" } << "";
    }
    void fieldOptions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, positional);
        QFETCH(QString, named);
        const parser::FieldOptions o = parser::parseFieldOptions(text);
        QCOMPARE(o.positional, positional);
        // Sorting the keys makes the joined text independent of the order in which the container
        // returns them.
        QStringList keys = o.named.keys();
        keys.sort();
        QStringList pairs;
        for (const QString &k : keys)
            pairs << k + u'=' + o.named.value(k);
        QCOMPARE(pairs.join(u';'), named);
    }

    void unescape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("backslashes");
        QTest::addColumn<QString>("literalBrackets");

        // The first function resolves a backslash before brackets, bars, colons and question
        // marks, the second just before brackets.
        QTest::newRow("syntax characters") << "\\[\\|\\:\\?"
                                           << "[|:?"
                                           << "[\\|\\:\\?";
        // A backslash before an ordinary letter stays, so "\n" is not turned into a line break at
        // this stage.
        QTest::newRow("other character stays") << "\\n\\x"
                                               << "\\n\\x"
                                               << "\\n\\x";
        // A backslash at the end has nothing to escape and is kept.
        QTest::newRow("trailing backslash") << "a\\"
                                            << "a\\"
                                            << "a\\";
        // The first function reduces an escaped backslash to one, while the second leaves the pair
        // alone.
        QTest::newRow("double backslash") << "\\\\"
                                          << "\\"
                                          << "\\\\";
        // Three backslashes stand before the bracket. The first function reads a pair and an
        // escaped bracket, which leaves one backslash. The second removes just the one next to the
        // bracket, which leaves two.
        QTest::newRow("odd run before bracket") << "\\\\\\]"
                                                << "\\]"
                                                << "\\\\]";
    }
    void unescape()
    {
        QFETCH(QString, text);
        QFETCH(QString, backslashes);
        QFETCH(QString, literalBrackets);
        QCOMPARE(syntax::unescapeBackslashes(text), backslashes);
        QCOMPARE(syntax::unescapeLiteralBrackets(text), literalBrackets);
    }

    void fieldSummaries_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected"); // "name:kind[:optional]" per field

        QTest::newRow("no fields") << "plain \\[text\\]"
                                   << "";
        // An unnamed field appears with an empty name before the colon. The inline mark on Tone is
        // not part of the listing.
        QTest::newRow("names and kinds") << "[Topic] [>Tone|cycler:a|b] [?!date] [Size|number(1,5)]"
                                         << "Topic:text | Tone:cycler | :date:optional | Size:number";
        QTest::newRow("escaped name") << "[a\\|b\\]c|toggle]"
                                      << "a|b]c:toggle";
        // The summary shows the kind after the fallback, not the type word written in the body.
        QTest::newRow("choice without options") << "[x|dropdown:] [y|select: | ]"
                                                << "x:text | y:text";
        QTest::newRow("textarea is text") << "[*Notes|textarea(2, 4)]"
                                          << "Notes:text";
        QTest::newRow("malformed arguments") << "[n|number(1] [m|dropdown(x):a]"
                                             << "n:text | m:text";
        QTest::newRow("after an unclosed bracket") << "[a [b] [c|switch]"
                                                   << "b:text | c:switchbox";
        // The nested group yields no entry at all, neither for its outer nor for its inner
        // brackets.
        QTest::newRow("nested group is text") << "[a [b] c] [d]"
                                              << "d:text";
    }
    void fieldSummaries()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const TemplateSegments segments = parser::parseTemplateSegments(body);
        QStringList listed;
        // The kind's text has the form "_TemplateFieldType.text", and taking the section after the
        // dot leaves the short name.
        for (const FieldSummary &f : segments.fieldSummaries())
            listed << f.name + u':' + toString(f.kind).section(u'.', 1)
                          + (f.optional ? QStringLiteral(":optional") : QString());
        QCOMPARE(listed.join(QLatin1String(" | ")), expected);
        // The listing agrees with the fields the form gets.
        const TemplateFields fields = parser::collectTemplateFields(segments);
        // The sizes must agree before the loop, which uses one index for both lists.
        QCOMPARE(fields.size(), segments.fieldSummaries().size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(fields.at(i)->name(), segments.fieldSummaries().at(i).name);
            // Comparing names instead of enum values gives a readable message on failure.
            QCOMPARE(toString(fields.at(i)->kind()), toString(segments.fieldSummaries().at(i).kind));
        }
    }

    void fieldsAreMadeOnceAndShared()
    {
        const TemplateSegments segments = parser::parseTemplateSegments(QStringLiteral("A [x] B [y|toggle]"));
        const TemplateSegments copy = segments;
        // Equal addresses show that the copy shares the segment storage instead of duplicating it.
        QCOMPARE(copy.constData(), segments.constData());
        const TemplateFields first = parser::collectTemplateFields(segments);
        // Typed before the second collection, so fields made anew there would not carry this text.
        first.at(0)->controller().setText(QStringLiteral("typed"));
        const TemplateFields again = parser::collectTemplateFields(copy);
        QCOMPARE(again.size(), 2);
        // Compares the pointers themselves, since two separate fields could hold equal content.
        QCOMPARE(again.at(0).get(), first.at(0).get());
        QCOMPARE(again.at(1).get(), first.at(1).get());
        // Segment 0 is the literal "A ", so segment 1 holds the first field, reached here through
        // the copy.
        QCOMPARE(copy.at(1).fieldPtr->controller().text(), QStringLiteral("typed"));
        // Another parse of the same body has fields of its own.
        const TemplateSegments other = parser::parseTemplateSegments(QStringLiteral("A [x] B [y|toggle]"));
        // Both parses are still alive at this point, so different addresses prove separate
        // objects.
        QVERIFY(other.constData() != segments.constData());
        QVERIFY(parser::collectTemplateFields(other).at(0).get() != first.at(0).get());
    }

    void enumNames()
    {
        // The prefix and the dot matter beyond this test, because the summary test cuts the kind's
        // name at the dot.
        QCOMPARE(toString(TemplateFieldType::Text), QStringLiteral("_TemplateFieldType.text"));
        QCOMPARE(toString(TemplateFieldType::Switchbox), QStringLiteral("_TemplateFieldType.switchbox"));
        QCOMPARE(toString(TemplateColorFormat::Rgba), QStringLiteral("_TemplateColorFormat.rgba"));
        QCOMPARE(toString(TemplateDateTimeKind::Datetime), QStringLiteral("_TemplateDateTimeKind.datetime"));
    }
};

// Runs the tests with a core application and no GUI, so they need no display.
QTEST_GUILESS_MAIN(TestTemplateParser)
#include "tst_templateparser.moc"
