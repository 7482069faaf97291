/*
 * Turns a template body into literal and field segments, and placeholder text into field settings.
 * The work has two stages: SegmentsScan notes only positions, flags and kinds, and
 * fieldFromRecord() rebuilds the views from such a record, then unescapes names, parses arguments
 * and normalises the default. parsePlaceholder() and parseFieldSpec() run both stages at once on a
 * separate text. The layout structs hold views and the records hold offsets, so the text they were
 * taken from must stay alive and unchanged until the settings are built.
 */
#include "templates/templateparser.h"

#include "templates/bracketmatcher.h"
#include "templates/templatedatetime.h"
#include "templates/templatesyntax.h"
#include "templates/templatevalues.h"

#include <array>

namespace templates::parser {

using namespace templates::syntax;

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

char16_t asciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c; }

bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isSpaceChar(char16_t c)
{
    // Printable ASCII is never whitespace; the rest asks QChar, as trimmed() does.
    return (c <= u' ' || c >= 0x7f) && QChar::isSpace(c);
}

// QStringView::trimmed without the call for the common case of a view that
// starts and ends with printable ASCII.
QStringView trimmedView(QStringView v)
{
    qsizetype begin = 0;
    qsizetype end = v.size();
    while (begin < end && isSpaceChar(v[begin].unicode()))
        ++begin;
    while (end > begin && isSpaceChar(v[end - 1].unicode()))
        --end;
    return v.mid(begin, end - begin);
}

// Where the parts of a placeholder stand, as views into its text.
struct HeadLayout {
    bool nameless = false;
    QStringView name; // raw, trimmed
    TemplateFieldType kind = TemplateFieldType::Text;
    bool textarea = false;
    QStringView arguments;
    QStringView options; // raw options text of a choice or multiselect field
};

struct PlaceholderLayout {
    PlaceholderContext context;
    HeadLayout head;
    QStringView rawDefault; // trimmed
};

// Type words are ASCII; a Unicode case fold would let look-alike letters
// (the Kelvin sign, the long s) name a kind. word is lower-case ASCII.
bool startsWithAsciiWord(QStringView text, QStringView word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (asciiLower(text.at(i).unicode()) != word.at(i).unicode())
            return false;
    return true;
}

// The argument text of a type word: the word in any letter case, blanks,
// then the end (no arguments) or "(" up to the first unescaped ")" with
// only whitespace after it. None when the type part is anything else.
std::optional<QStringView> argumentsOf(QStringView text, QStringView word)
{
    if (!startsWithAsciiWord(text, word))
        return std::nullopt;
    qsizetype i = word.size();
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    // A bare word yields an empty view, not none: "number" is accepted without arguments, while
    // "numbers" fails at the parenthesis test below.
    if (i == text.size())
        return QStringView(text.data() + i, qsizetype(0));
    if (text.at(i) != u'(')
        return std::nullopt;
    bool escaped = false;
    for (qsizetype k = i + 1; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (escaped) {
            escaped = false;
        } else if (c == kBackslash) {
            escaped = true;
        } else if (c == u')') {
            // Anything but whitespace after the closing parenthesis rejects the whole type part,
            // so "number(1,5) x" leaves the field a plain text field.
            if (!text.mid(k + 1).trimmed().isEmpty())
                return std::nullopt;
            return text.mid(i + 1, k - i - 1);
        }
    }
    return std::nullopt;
}

// Calls f with each part of the options text between unescaped vertical
// bars (parts keep their backslashes and blanks), as splitOptionList cuts.
template <class F>
void forEachOptionPart(QStringView text, F &&f)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kBackslash) {
            // In "a\|b|c" the first bar is skipped, giving the parts "a\|b" and "c". A backslash
            // at the very end only moves i past the end, and the last part is still reported
            // below.
            ++i; // the escaped character goes with it
        } else if (c == u'|') {
            f(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last part is reported even when it is empty, so an empty text yields one empty part. The
    // callers have to drop empty parts themselves.
    f(text.mid(start));
}

bool hasChoiceOption(QStringView optionsText)
{
    // Works on views alone, so the scan can tell whether a choice field has an option without
    // building any strings.
    bool found = false;
    forEachOptionPart(optionsText, [&found](QStringView part) { found = found || !trimmedView(part).isEmpty(); });
    return found;
}

QStringList choiceOptions(QStringView optionsText)
{
    QStringList options;
    forEachOptionPart(optionsText, [&options](QStringView part) {
        // Trimming comes before unescaping here, so a blank that unescaping exposes at the edge
        // stays in the option. multiselectOptions() trims afterwards and removes it.
        const QString option = unescapeBackslashes(part.trimmed().toString());
        if (!option.isEmpty())
            options.append(option);
    });
    return options;
}

QStringList multiselectOptions(QStringView optionsText)
{
    QStringList options;
    forEachOptionPart(optionsText, [&options](QStringView part) {
        const QString option = unescapeBackslashes(part.toString()).trimmed();
        if (!option.isEmpty())
            options.append(option);
    });
    return options;
}

std::optional<double> namedReal(const FieldOptions &o, const QString &key)
{
    // parseFieldOptions() stores its keys in lower case, so key has to be passed in lower case to
    // be found.
    const auto it = o.named.constFind(key);
    return it == o.named.constEnd() ? std::nullopt : readReal(it->trimmed());
}

std::optional<int> namedInteger(const FieldOptions &o, const QString &key)
{
    const auto it = o.named.constFind(key);
    return it == o.named.constEnd() ? std::nullopt : readInteger(it->trimmed());
}

// A number out of range reads as not given, which lets the caller go on to its next source instead
// of keeping a useless value.
std::optional<int> positiveOrNone(std::optional<int> v) { return v && *v > 0 ? v : std::nullopt; }
std::optional<int> nonNegativeOrNone(std::optional<int> v) { return v && *v >= 0 ? v : std::nullopt; }

// The words that take arguments.
struct ArgumentWord {
    QStringView word;
    TemplateFieldType kind;
    bool textarea;
};

constexpr std::array kArgumentWords{
    ArgumentWord{u"multiselect", TemplateFieldType::Multiselect, false},
    ArgumentWord{u"textarea", TemplateFieldType::Text, true},
    ArgumentWord{u"number", TemplateFieldType::Number, false},
    ArgumentWord{u"slider", TemplateFieldType::Slider, false},
    ArgumentWord{u"stepper", TemplateFieldType::Stepper, false},
    ArgumentWord{u"color", TemplateFieldType::Color, false},
    ArgumentWord{u"date", TemplateFieldType::Date, false},
    ArgumentWord{u"time", TemplateFieldType::Time, false},
    ArgumentWord{u"datetime", TemplateFieldType::Datetime, false},
};

struct PlainWord {
    QStringView word;
    TemplateFieldType kind;
};

constexpr std::array kPlainWords{
    PlainWord{ u"dropdown", TemplateFieldType::Dropdown },
    PlainWord{ u"radio", TemplateFieldType::Radio },
    PlainWord{ u"radiobox", TemplateFieldType::Radio },
    PlainWord{ u"radiogroup", TemplateFieldType::Radio },
    PlainWord{ u"select", TemplateFieldType::Select },
    PlainWord{ u"cycler", TemplateFieldType::Cycler },
    PlainWord{ u"check", TemplateFieldType::Checkbox },
    PlainWord{ u"checkbox", TemplateFieldType::Checkbox },
    PlainWord{ u"switch", TemplateFieldType::Switchbox },
    PlainWord{ u"switchbox", TemplateFieldType::Switchbox },
    PlainWord{ u"toggle", TemplateFieldType::Toggle },
};

// The kind the type part names, with its arguments; the layout stays a
// plain text field when the part names no known kind (or a choice kind
// without a single option). A known word is a run of ASCII letters: a word
// that takes arguments is that run followed by blanks and then the end or
// the parenthesised arguments; a plain word is the whole type part.
void readTypePart(QStringView typePart, QStringView optionsText, HeadLayout &head)
{
    qsizetype letters = 0;
    while (letters < typePart.size() && isAsciiLetter(typePart[letters].unicode()))
        ++letters;
    const QStringView run = typePart.left(letters);
    for (const ArgumentWord &w : kArgumentWords) {
        // Comparing the lengths makes this a match of the whole word: without it "datetime" would
        // be taken by "date", which stands earlier in the table.
        if (run.size() != w.word.size() || !startsWithAsciiWord(run, w.word))
            continue;
        const auto args = argumentsOf(typePart, w.word);
        if (!args)
            return;
        head.kind = w.kind;
        head.textarea = w.textarea;
        head.arguments = *args;
        if (w.kind == TemplateFieldType::Multiselect)
            head.options = optionsText;
        return;
    }
    // A plain word takes no arguments, so it must fill the type part: "radio(2)" stops here and
    // the field stays plain text.
    if (letters != typePart.size())
        return;
    for (const PlainWord &plain : kPlainWords) {
        if (run.size() != plain.word.size() || !startsWithAsciiWord(run, plain.word))
            continue;
        // The kind is set only after this test, so a choice field whose options are all blank
        // keeps the Text kind and needs no special handling later.
        if (isChoiceKind(plain.kind)) {
            if (!hasChoiceOption(optionsText))
                return;
            head.options = optionsText;
        }
        head.kind = plain.kind;
        return;
    }
}

HeadLayout scanFieldHead(QStringView head)
{
    // "Tone|radio: dry" is cut at the bar into the name "Tone" and a type spec, which the colon
    // cuts into "radio" and the options " dry". A leading "!" means there is no name, and all that
    // follows it is the type spec. With no bar the whole head is the name of a text field.
    HeadLayout layout;
    QStringView typeSpec;
    if (head.startsWith(u'!')) {
        layout.nameless = true;
        typeSpec = trimmedView(head.mid(1));
    } else {
        const qsizetype bar = findNameBar(head);
        if (bar < 0) {
            layout.name = head;
            return layout;
        }
        layout.name = trimmedView(head.left(bar));
        typeSpec = trimmedView(head.mid(bar + 1));
    }
    if (typeSpec.isEmpty())
        return layout;
    const qsizetype colon = findOptionsColon(typeSpec);
    const QStringView typePart = trimmedView(colon < 0 ? typeSpec : typeSpec.left(colon));
    const QStringView optionsText = colon < 0 ? QStringView() : typeSpec.mid(colon + 1);
    readTypePart(typePart, optionsText, layout);
    return layout;
}

// Must differ from -1, by which a finished search says that there is no marker. Only this value
// makes scanFieldSpec() search again.
constexpr qsizetype kMarkerUnknown = -2;

// spec: the inner text with its marks removed; marker: where "::" stands
// in it, when known (-2: not known).
void scanFieldSpec(QStringView spec, PlaceholderLayout &layout, qsizetype knownMarker = kMarkerUnknown)
{
    // The text before "::" is the head and the text after it the default. Without a marker the
    // whole spec is the head and the default stays empty.
    const qsizetype marker = knownMarker == kMarkerUnknown ? findDefaultMarker(spec) : knownMarker;
    layout.head = scanFieldHead(trimmedView(marker < 0 ? spec : spec.left(marker)));
    if (marker >= 0)
        layout.rawDefault = trimmedView(spec.mid(marker + 2));
}

// innerMarker: where "::" stands in the inner text, when the closing
// bracket's scan could tell.
PlaceholderLayout scanPlaceholder(QStringView inner, bool ownLine, qsizetype innerMarker = kMarkerUnknown)
{
    PlaceholderLayout layout;
    layout.context.ownLine = ownLine;
    QStringView rest = trimmedView(inner);
    // The marks may come in any order, repeat and have blanks between them, so "? > name" sets
    // optional and inline. The first other character starts the field text.
    while (!rest.isEmpty()) {
        const QChar mark = rest.front();
        if (mark == u'*')
            layout.context.blockMark = true;
        else if (mark == u'>')
            layout.context.inlineMark = true;
        else if (mark == u'?')
            layout.context.optional = true;
        else
            break;
        rest = rest.mid(1);
        while (!rest.isEmpty() && rest.front().isSpace())
            rest = rest.mid(1);
    }
    // The marks hold no colon, so a "::" found in the inner text lies in the field text after them.
    const qsizetype offset = rest.data() - inner.data();
    // The marker was counted from the start of the inner text, but the spec starts after the
    // marks. In "? a::b" it stands at 3 and the spec starts at 2, so it becomes 1. The negative
    // values are codes, not positions, and pass unchanged.
    scanFieldSpec(rest, layout, innerMarker == kMarkerUnknown || innerMarker < 0 ? innerMarker : innerMarker - offset);
    return layout;
}

FieldHead readFieldHead(const HeadLayout &layout)
{
    FieldHead h;
    if (!layout.nameless)
        h.name = unescapeBackslashes(layout.name.toString());
    h.kind = layout.kind;
    h.textarea = layout.textarea;
    const QString args = layout.arguments.toString();
    // The flag has to be asked, because a textarea has the same kind, Text, as a plain field.
    if (layout.textarea) {
        parseTextareaArgs(args, h);
    } else if (layout.kind == TemplateFieldType::Multiselect) {
        h.options = multiselectOptions(layout.options);
        parseMultiselectArgs(args, h);
    } else if (isChoiceKind(layout.kind)) {
        h.options = choiceOptions(layout.options);
    } else if (isNumberKind(layout.kind)) {
        parseNumberArgs(args, h);
    } else if (layout.kind == TemplateFieldType::Color) {
        h.colorFormat = parseColorArgs(args);
    } else if (dateTimeKindOf(layout.kind)) {
        h.pattern = parseDateTimeArgs(args);
    }
    return h;
}

QString normalisedDefault(const FieldHead &head, const QString &rawDefault, const QString &separator)
{
    // A multiselect default is a list that parseSelectedOptions() still has to take apart.
    // Unescaping it first would make an escaped separator look like a real one.
    const QString d = head.kind == TemplateFieldType::Multiselect ? rawDefault : unescapeBackslashes(rawDefault);
    if (isChoiceKind(head.kind))
        return values::resolveChoiceDefault(head.options, d);
    // A default that is no recognised boolean word counts as unchecked, so a box field has a
    // definite value from the start.
    if (isBoolKind(head.kind))
        return values::normalizeBoolText(d).value_or(QStringLiteral("false"));
    if (isNumberKind(head.kind)) {
        // A default that cannot be formatted as a number gives way to the minimum, or to "0" when
        // there is none.
        const QString formatted = values::formatNumberFieldValue(d, head.min, head.max, head.precision, head.step);
        if (!formatted.isEmpty())
            return formatted;
        return head.min ? values::formatNumberValue(*head.min, head.precision, head.step) : QStringLiteral("0");
    }
    if (head.kind == TemplateFieldType::Color)
        return values::formatColorFieldValue(d, head.colorFormat);
    if (const auto dateKind = dateTimeKindOf(head.kind))
        return datetime::formatDateTimeFieldValue(*dateKind, head.pattern, d);
    // The chosen options are joined with the internal list character, not with the separator the
    // user sees; that one is put in when the field's value text is rendered.
    if (head.kind == TemplateFieldType::Multiselect)
        return values::parseSelectedOptions(d, head.options, nullptr, separator).join(values::kListSeparatorChar);
    return d;
}

TemplateFieldSettings settingsFromHead(FieldHead h, const QString &rawDefault, const PlaceholderContext &context)
{
    TemplateFieldSettings s;
    s.name = std::move(h.name);
    s.kind = h.kind;
    s.inlineMark = context.inlineMark;
    s.optional = context.optional;
    s.ownLine = context.ownLine;
    // "[x]" alone on its line is a block and "[>x]" there is not, but "[>*x]" is one again, since
    // the block mark outweighs the inline mark.
    s.block = context.blockMark || h.textarea || (!context.inlineMark && context.ownLine);
    if (h.kind == TemplateFieldType::Multiselect) {
        // Reads s.block, so that must be set first. With no separator given, a block list puts
        // each item on a line of its own and an inline list uses a comma and a blank.
        s.separator = h.separator.value_or(s.block ? QStringLiteral("\n") : QStringLiteral(", "));
        s.lastSeparator = h.lastSeparator;
        s.pairSeparator = h.pairSeparator;
        s.emptyText = h.emptyText;
        s.itemPrefix = h.itemPrefix;
        s.itemSuffix = h.itemSuffix;
    }
    if (isNumberKind(h.kind)) {
        s.min = h.min;
        s.max = h.max;
        s.step = h.step;
        s.precision = h.precision;
    }
    s.minLines = h.minLines;
    s.maxLines = h.maxLines;
    s.colorFormat = h.colorFormat;
    if (const auto dateKind = dateTimeKindOf(h.kind))
        s.format = datetime::dateTimePatternFor(*dateKind, h.pattern);
    // The order matters: the default is split with s.separator, set above, and checked against
    // h.options, which the next statement moves away.
    s.defaultValue = normalisedDefault(h, rawDefault, s.separator);
    s.options = std::move(h.options);
    return s;
}

TemplateFieldSettings settingsFromLayout(const PlaceholderLayout &layout)
{
    return settingsFromHead(readFieldHead(layout.head), layout.rawDefault.toString(), layout.context);
}

TextSpan spanOf(QStringView part, const QChar *base)
{
    // An empty part may be a default-constructed view whose pointer does not lie in the body, so
    // subtracting base from it would be meaningless. It becomes the default span instead.
    if (part.isEmpty())
        return {};
    return {part.data() - base, part.size()};
}

QStringView viewOf(const QString &body, const TextSpan &span) { return span.in(body); }

// The next unescaped "[" at or after from, where from follows no backslash
// (the start of the body or a closing bracket).
qsizetype nextOpening(QStringView text, qsizetype from)
{
    while (true) {
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0 || !isEscapedAt(text, open))
            return open;
        from = open + 1;
    }
}

// One pass over a body. Records are appended in body order and cover it without gaps or overlaps.
// run() moves them out at its end, so an object serves for a single run.
class SegmentsScan {
public:
    explicit SegmentsScan(QStringView body) : m_text(body) {}

    std::vector<SegmentRecord> run()
    {
        // About one segment per 20 characters in ordinary prompts.
        m_records.reserve(std::size_t(m_text.size() / 20 + 2));
        // A "[" that never closes stays literal and the next one is tried;
        // one that closes makes the brackets inside its group plain text.
        // Ordinary bodies close every bracket, and one scan per bracket is
        // linear; after the first that never closes, the rest of the body
        // is matched in one pass, which stays near-linear even where every
        // later scan would run to the end.
        qsizetype from = 0;
        qsizetype open;
        while ((open = nextOpening(m_text, from)) >= 0) {
            const ClosingBracket close = findClosingBracket(m_text, open);
            if (close.pos < 0) {
                // The matches are counted from the unclosed bracket, hence the added offset. Those
                // before m_literalStart lie inside a group already taken and are skipped, which
                // needs the matches in order of their opening brackets, outer before inner.
                for (const BracketMatch &m : matchAllBrackets(m_text.mid(open))) {
                    const qsizetype at = m.open + open;
                    if (at < m_literalStart || m.close.pos < 0)
                        continue;
                    take(at, {m.close.pos + open, m.close.nested});
                }
                break;
            }
            take(open, close);
            // Continuing behind the closing bracket skips the group's contents, so brackets inside
            // it start no field of their own.
            from = close.pos + 1;
        }
        // Text after the last group has not been recorded yet. An empty body gets one empty
        // literal, so the result has at least one segment.
        appendLiteral(m_literalStart, m_text.size());
        if (m_records.empty())
            appendLiteral(0, 0, true);
        return std::move(m_records);
    }

private:
    void take(qsizetype open, ClosingBracket close)
    {
        // A group with brackets inside is no field and joins the literal before it. "a [b [c]] d"
        // gives the literals "a [b [c]]" and " d", so two literals can stand side by side.
        if (close.nested) {
            appendLiteral(m_literalStart, close.pos + 1);
        } else {
            appendLiteral(m_literalStart, open);
            appendField(open, close);
        }
        m_literalStart = close.pos + 1;
    }

    void appendLiteral(qsizetype start, qsizetype end, bool evenEmpty = false)
    {
        if (end <= start && !evenEmpty)
            return;
        SegmentRecord r;
        r.text = {start, end - start};
        r.hasBackslash = m_text.mid(start, end - start).contains(kBackslash);
        m_records.push_back(r);
    }

    void appendField(qsizetype open, const ClosingBracket &bracket)
    {
        const qsizetype close = bracket.pos;
        // The neighbours must be line breaks or the edges of the body. A blank beside the bracket
        // already makes this false, so an indented field is not on its own line.
        const bool ownLine = (open == 0 || isLineBreak(m_text.at(open - 1)))
                             && (close == m_text.size() - 1 || isLineBreak(m_text.at(close + 1)));
        const PlaceholderLayout layout =
            scanPlaceholder(m_text.mid(open + 1, close - open - 1), ownLine,
                            bracket.defaultMarkerKnown ? bracket.defaultMarker : kMarkerUnknown);
        // The placeholder was scanned as a view into m_text, not as a copy, so the pointers of its
        // parts can be turned into offsets from the start of the body.
        const QChar *base = m_text.data();
        SegmentRecord r;
        r.isField = true;
        // Includes both brackets: for "[ab]" at 0 the closing bracket is at 3 and the length is 4.
        r.text = {open, close + 1 - open};
        r.ownLine = ownLine;
        r.marks = std::uint8_t((layout.context.blockMark ? SegmentRecord::kBlock : 0)
                               | (layout.context.inlineMark ? SegmentRecord::kInline : 0)
                               | (layout.context.optional ? SegmentRecord::kOptional : 0));
        r.nameless = layout.head.nameless;
        r.textarea = layout.head.textarea;
        r.kind = layout.head.kind;
        r.name = spanOf(layout.head.name, base);
        r.arguments = spanOf(layout.head.arguments, base);
        r.options = spanOf(layout.head.options, base);
        r.defaultText = spanOf(layout.rawDefault, base);
        m_records.push_back(r);
    }

    QStringView m_text;
    // All text before this index is already in m_records. take() moves it behind each group,
    // whether that became a field or literal text.
    qsizetype m_literalStart = 0;
    std::vector<SegmentRecord> m_records;
};

} // namespace

TemplateSegments parseTemplateSegments(const QString &body) { return TemplateSegments(body, SegmentsScan(body).run()); }

// Each field segment gives one entry, in body order. Names are not compared, so two placeholders
// with the same name give two entries.
TemplateFields collectTemplateFields(const TemplateSegments &segments)
{
    TemplateFields fields;
    for (qsizetype i = 0; i < segments.size(); ++i)
        if (segments.isField(i))
            fields.append(segments.field(i));
    return fields;
}

// Undoes appendField(): flags and spans go back into a layout, with no new search for brackets,
// marks or type words. body must be the text that was scanned, or the offsets point at other
// characters.
TemplateFieldPtr fieldFromRecord(const QString &body, const SegmentRecord &record)
{
    PlaceholderLayout layout;
    layout.context.blockMark = record.marks & SegmentRecord::kBlock;
    layout.context.inlineMark = record.marks & SegmentRecord::kInline;
    layout.context.optional = record.marks & SegmentRecord::kOptional;
    layout.context.ownLine = record.ownLine;
    layout.head.nameless = record.nameless;
    layout.head.name = viewOf(body, record.name);
    layout.head.kind = record.kind;
    layout.head.textarea = record.textarea;
    layout.head.arguments = viewOf(body, record.arguments);
    layout.head.options = viewOf(body, record.options);
    layout.rawDefault = viewOf(body, record.defaultText);
    TemplateFieldSettings settings = settingsFromLayout(layout);
    settings.placeholder = record.text.in(body).toString();
    return std::make_shared<TemplateField>(std::move(settings));
}

// inner is the text between the brackets, marks included. No bracket scan has run on it, so the
// default marker is searched for here, and ownLine has to come from the caller.
TemplateFieldPtr parsePlaceholder(const QString &inner, bool ownLine)
{
    TemplateFieldSettings settings = settingsFromLayout(scanPlaceholder(inner, ownLine));
    settings.placeholder = u'[' + inner + u']';
    return std::make_shared<TemplateField>(std::move(settings));
}

// The marks come in through context and are not read from spec, so a leading "?" here is part of
// the name.
TemplateFieldSettings parseFieldSpec(const QString &spec, const PlaceholderContext &context)
{
    PlaceholderLayout layout;
    layout.context = context;
    scanFieldSpec(spec, layout);
    return settingsFromLayout(layout);
}

FieldHead parseFieldHead(const QString &head) { return readFieldHead(scanFieldHead(head)); }

FieldOptions parseFieldOptions(const QString &text, bool decodeNewlines)
{
    FieldOptions result;
    if (text.trimmed().isEmpty())
        return result;
    for (const QString &part : splitArgumentList(text)) {
        const QString trimmed = part.trimmed();
        // An empty part is dropped without taking up a position, so the values after it move
        // forward.
        if (trimmed.isEmpty())
            continue;
        const qsizetype eq = findKeyValueEquals(trimmed);
        // An equals sign in first place leaves no key, so such a part counts as positional.
        if (eq >= 1) {
            const QString key = unescapeBackslashes(trimmed.left(eq).trimmed().toLower());
            if (key.isEmpty())
                continue;
            // insert() replaces an earlier entry, so the last of several equal keys wins. Keys are
            // lower-cased first, which makes "Min" and "min" the same key.
            result.named.insert(key, parseOptionValue(trimmed.mid(eq + 1).trimmed(), decodeNewlines));
        } else {
            // The untrimmed part is passed on, because blanks can belong to a value such as a list
            // separator. Callers that want a number or a word trim it themselves.
            result.positional.append(parseOptionValue(part, decodeNewlines));
        }
    }
    return result;
}

std::optional<QString> parseFieldArguments(const QString &typeText, QStringView word)
{
    const auto args = argumentsOf(typeText, word);
    return args ? std::optional<QString>(args->toString()) : std::nullopt;
}

void parseMultiselectArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args, true);
    auto named = [&o](const char *key) -> std::optional<QString> {
        const auto it = o.named.constFind(QLatin1String(key));
        return it == o.named.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    // These three stay none when not given, so that settingsFromHead() can pick a default
    // separator by layout and the rendering can fall back from pair to last to separator.
    head.separator = named("sep");
    head.lastSeparator = named("last");
    head.pairSeparator = named("pair");
    head.emptyText = named("empty").value_or(QString());
    head.itemPrefix = named("prefix").value_or(QString());
    head.itemSuffix = named("suffix").value_or(QString());
    if (head.separator)
        return;
    // A single positional value is the separator; two or more are ambiguous and leave it unset.
    // When the arguments are not blank but yield no option at all, as a lone comma does, the whole
    // text is the separator.
    if (o.positional.size() == 1)
        head.separator = o.positional.first();
    else if (!args.trimmed().isEmpty() && o.positional.isEmpty() && o.named.isEmpty())
        head.separator = parseOptionValue(args, true);
}

void parseTextareaArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args);
    // "min" is asked before "minlines" and both before the position. Zero counts as not given, so
    // "min=0, minlines=3" yields 3.
    const auto namedMin = positiveOrNone(namedInteger(o, QStringLiteral("min")));
    const auto namedMax = positiveOrNone(namedInteger(o, QStringLiteral("max")));
    head.minLines = namedMin ? namedMin : positiveOrNone(namedInteger(o, QStringLiteral("minlines")));
    head.maxLines = namedMax ? namedMax : positiveOrNone(namedInteger(o, QStringLiteral("maxlines")));
    if (!head.minLines && o.positional.size() > 0)
        head.minLines = positiveOrNone(readInteger(o.positional.at(0).trimmed()));
    if (!head.maxLines && o.positional.size() > 1)
        head.maxLines = positiveOrNone(readInteger(o.positional.at(1).trimmed()));
    // Limits in the wrong order are exchanged, not refused: 8 and 3 become a minimum of 3 and a
    // maximum of 8.
    if (head.minLines && head.maxLines && *head.maxLines < *head.minLines)
        std::swap(head.minLines, head.maxLines);
}

void parseNumberArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args);
    head.min = namedReal(o, QStringLiteral("min"));
    head.max = namedReal(o, QStringLiteral("max"));
    head.step = namedReal(o, QStringLiteral("step"));
    // Zero is a valid precision, unlike a line count, so only negative values are refused.
    head.precision = nonNegativeOrNone(namedInteger(o, QStringLiteral("precision")));
    const auto positionalReal
        = [&o](qsizetype i) { return i < o.positional.size() ? readReal(o.positional.at(i).trimmed()) : std::nullopt; };
    // Positions are fixed as min, max, step and precision, and named values do not shift them. In
    // "min=1, 10" the 10 is at position 0, which belongs to min, so it does not become the
    // maximum.
    if (!head.min)
        head.min = positionalReal(0);
    if (!head.max)
        head.max = positionalReal(1);
    if (!head.step)
        head.step = positionalReal(2);
    if (!head.precision && o.positional.size() > 3)
        head.precision = nonNegativeOrNone(readInteger(o.positional.at(3).trimmed()));
    // Runs after both sources have been read, so it also puts a named and a positional limit in
    // order.
    if (head.min && head.max && *head.min > *head.max)
        std::swap(head.min, head.max);
}

TemplateColorFormat parseColorArgs(const QString &args)
{
    const FieldOptions o = parseFieldOptions(args);
    QString word = o.named.value(QStringLiteral("format"));
    // Asks whether the key is present, not whether its value is empty, so a "format" without a
    // value still keeps the positional word out.
    if (!o.named.contains(QStringLiteral("format")) && !o.positional.isEmpty())
        word = o.positional.first();
    return colorFormatFromWord(word.trimmed().toLower());
}

QString parseDateTimeArgs(const QString &args)
{
    const FieldOptions o = parseFieldOptions(args);
    if (const auto it = o.named.constFind(QStringLiteral("format")); it != o.named.constEnd())
        return it->trimmed();
    return o.positional.isEmpty() ? QString() : o.positional.first().trimmed();
}

// Compares exactly, so word must be trimmed and in lower case, as parseColorArgs() passes it. An
// unknown or empty word gives Auto and is no error.
TemplateColorFormat colorFormatFromWord(const QString &word)
{
    if (word == u"hex" || word == u"rrggbb")
        return TemplateColorFormat::Hex;
    if (word == u"hexa" || word == u"aarrggbb" || word == u"hex8")
        return TemplateColorFormat::Hexa;
    if (word == u"rgb")
        return TemplateColorFormat::Rgb;
    if (word == u"argb")
        return TemplateColorFormat::Argb;
    if (word == u"rgba")
        return TemplateColorFormat::Rgba;
    return TemplateColorFormat::Auto;
}

} // namespace templates::parser
