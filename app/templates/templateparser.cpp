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

// Type words are ASCII; a Unicode case fold would let look-alike letters
// (the Kelvin sign, the long s) name a kind.
QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// word is lower-case ASCII.
bool startsWithAsciiWord(QStringView text, QStringView word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + ('a' - 'A'));
        if (c != word.at(i).unicode())
            return false;
    }
    return true;
}

void appendLiteral(TemplateSegments &segments, QStringView raw)
{
    if (!raw.isEmpty())
        segments.append(TemplateSegment::literal(unescapeLiteralBrackets(raw)));
}

std::optional<double> namedReal(const FieldOptions &o, const QString &key)
{
    const auto it = o.named.constFind(key);
    return it == o.named.constEnd() ? std::nullopt : readReal(it->trimmed());
}

std::optional<int> namedInteger(const FieldOptions &o, const QString &key)
{
    const auto it = o.named.constFind(key);
    return it == o.named.constEnd() ? std::nullopt : readInteger(it->trimmed());
}

std::optional<int> positiveOrNone(std::optional<int> v) { return v && *v > 0 ? v : std::nullopt; }
std::optional<int> nonNegativeOrNone(std::optional<int> v) { return v && *v >= 0 ? v : std::nullopt; }

QStringList choiceOptions(const QString &optionsText)
{
    QStringList options;
    for (const QString &part : splitOptionList(optionsText)) {
        const QString option = unescapeBackslashes(part.trimmed());
        if (!option.isEmpty())
            options.append(option);
    }
    return options;
}

QStringList multiselectOptions(const QString &optionsText)
{
    QStringList options;
    for (const QString &part : splitOptionList(optionsText)) {
        const QString option = unescapeBackslashes(part).trimmed();
        if (!option.isEmpty())
            options.append(option);
    }
    return options;
}

struct PlainWord {
    const char16_t *word;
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

// Reads the type part of a spec into head; false when it names no known kind.
bool readTypePart(const QString &typePart, const QString &optionsText, FieldHead &head)
{
    if (const auto args = parseFieldArguments(typePart, u"multiselect")) {
        head.kind = TemplateFieldType::Multiselect;
        head.options = multiselectOptions(optionsText);
        parseMultiselectArgs(*args, head);
        return true;
    }
    if (const auto args = parseFieldArguments(typePart, u"textarea")) {
        head.textarea = true;
        parseTextareaArgs(*args, head);
        return true;
    }
    constexpr std::array numberWords{ std::pair{ u"number", TemplateFieldType::Number },
        std::pair{ u"slider", TemplateFieldType::Slider }, std::pair{ u"stepper", TemplateFieldType::Stepper } };
    for (const auto &[word, kind] : numberWords) {
        if (const auto args = parseFieldArguments(typePart, word)) {
            head.kind = kind;
            parseNumberArgs(*args, head);
            return true;
        }
    }
    if (const auto args = parseFieldArguments(typePart, u"color")) {
        head.kind = TemplateFieldType::Color;
        head.colorFormat = parseColorArgs(*args);
        return true;
    }
    constexpr std::array dateWords{ std::pair{ u"date", TemplateFieldType::Date },
        std::pair{ u"time", TemplateFieldType::Time }, std::pair{ u"datetime", TemplateFieldType::Datetime } };
    for (const auto &[word, kind] : dateWords) {
        if (const auto args = parseFieldArguments(typePart, word)) {
            head.kind = kind;
            head.pattern = parseDateTimeArgs(*args);
            return true;
        }
    }
    const QString word = asciiLower(typePart);
    for (const PlainWord &plain : kPlainWords) {
        if (word != QStringView(plain.word))
            continue;
        head.kind = plain.kind;
        if (isChoiceKind(plain.kind)) {
            head.options = choiceOptions(optionsText);
            if (head.options.isEmpty()) {
                head.kind = TemplateFieldType::Text;
                return false;
            }
        }
        return true;
    }
    return false;
}

QString normalisedDefault(const FieldHead &head, const QString &rawDefault, const QString &separator)
{
    const QString d = head.kind == TemplateFieldType::Multiselect ? rawDefault : unescapeBackslashes(rawDefault);
    if (isChoiceKind(head.kind))
        return values::resolveChoiceDefault(head.options, d);
    if (isBoolKind(head.kind))
        return values::normalizeBoolText(d).value_or(QStringLiteral("false"));
    if (isNumberKind(head.kind)) {
        const QString formatted = values::formatNumberFieldValue(d, head.min, head.max, head.precision, head.step);
        if (!formatted.isEmpty())
            return formatted;
        return head.min ? values::formatNumberValue(*head.min, head.precision, head.step) : QStringLiteral("0");
    }
    if (head.kind == TemplateFieldType::Color)
        return values::formatColorFieldValue(d, head.colorFormat);
    if (const auto dateKind = dateTimeKindOf(head.kind))
        return datetime::formatDateTimeFieldValue(*dateKind, head.pattern, d);
    if (head.kind == TemplateFieldType::Multiselect)
        return values::parseSelectedOptions(d, head.options, nullptr, separator).join(values::kListSeparatorChar);
    return d;
}

} // namespace

TemplateSegments parseTemplateSegments(const QString &body)
{
    TemplateSegments segments;
    const QStringView text(body);
    qsizetype literalStart = 0;
    // A "[" that never closes stays literal and the next one is tried; one
    // that closes makes the brackets inside its group plain text.
    for (const BracketMatch &match : matchAllBrackets(text)) {
        const qsizetype open = match.open;
        const ClosingBracket &close = match.close;
        if (open < literalStart || close.pos < 0)
            continue;
        if (close.nested) {
            appendLiteral(segments, text.mid(literalStart, close.pos + 1 - literalStart));
        } else {
            appendLiteral(segments, text.mid(literalStart, open - literalStart));
            const bool ownLine = (open == 0 || isLineBreak(text.at(open - 1)))
                && (close.pos == text.size() - 1 || isLineBreak(text.at(close.pos + 1)));
            segments.append(
                TemplateSegment::field(parsePlaceholder(text.mid(open + 1, close.pos - open - 1).toString(), ownLine)));
        }
        literalStart = close.pos + 1;
    }
    appendLiteral(segments, text.mid(literalStart));
    if (segments.isEmpty())
        segments.append(TemplateSegment::literal(unescapeLiteralBrackets(text)));
    return segments;
}

TemplateFields collectTemplateFields(const TemplateSegments &segments)
{
    TemplateFields fields;
    for (const TemplateSegment &s : segments)
        if (s.isField())
            fields.append(s.fieldPtr);
    return fields;
}

TemplateFieldPtr parsePlaceholder(const QString &inner, bool ownLine)
{
    PlaceholderContext context;
    context.ownLine = ownLine;
    QStringView rest = QStringView(inner).trimmed();
    while (!rest.isEmpty()) {
        const QChar mark = rest.front();
        if (mark == u'*')
            context.blockMark = true;
        else if (mark == u'>')
            context.inlineMark = true;
        else if (mark == u'?')
            context.optional = true;
        else
            break;
        rest = rest.mid(1);
        while (!rest.isEmpty() && rest.front().isSpace())
            rest = rest.mid(1);
    }
    TemplateFieldSettings settings = parseFieldSpec(rest.toString(), context);
    settings.placeholder = u'[' + inner + u']';
    return std::make_shared<TemplateField>(std::move(settings));
}

TemplateFieldSettings parseFieldSpec(const QString &spec, const PlaceholderContext &context)
{
    const qsizetype marker = findDefaultMarker(spec);
    const QString head = (marker < 0 ? spec : spec.left(marker)).trimmed();
    const QString rawDefault = marker < 0 ? QString() : spec.mid(marker + 2).trimmed();
    FieldHead h = parseFieldHead(head);

    TemplateFieldSettings s;
    s.name = std::move(h.name);
    s.kind = h.kind;
    s.inlineMark = context.inlineMark;
    s.optional = context.optional;
    s.ownLine = context.ownLine;
    s.block = context.blockMark || h.textarea || (!context.inlineMark && context.ownLine);
    if (h.kind == TemplateFieldType::Multiselect) {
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
    s.defaultValue = normalisedDefault(h, rawDefault, s.separator);
    s.options = std::move(h.options);
    return s;
}

FieldHead parseFieldHead(const QString &head)
{
    FieldHead h;
    QString typeSpec;
    if (head.startsWith(u'!')) {
        typeSpec = head.mid(1).trimmed();
    } else {
        const qsizetype bar = findNameBar(head);
        if (bar < 0) {
            h.name = unescapeBackslashes(head);
            return h;
        }
        h.name = unescapeBackslashes(head.left(bar).trimmed());
        typeSpec = head.mid(bar + 1).trimmed();
    }
    if (typeSpec.isEmpty())
        return h;
    const qsizetype colon = findOptionsColon(typeSpec);
    const QString typePart = (colon < 0 ? typeSpec : typeSpec.left(colon)).trimmed();
    const QString optionsText = colon < 0 ? QString() : typeSpec.mid(colon + 1);
    FieldHead typed;
    typed.name = h.name;
    if (readTypePart(typePart, optionsText, typed))
        return typed;
    return h;
}

FieldOptions parseFieldOptions(const QString &text, bool decodeNewlines)
{
    FieldOptions result;
    if (text.trimmed().isEmpty())
        return result;
    for (const QString &part : splitArgumentList(text)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype eq = findKeyValueEquals(trimmed);
        if (eq >= 1) {
            const QString key = unescapeBackslashes(trimmed.left(eq).trimmed().toLower());
            if (key.isEmpty())
                continue;
            result.named.insert(key, parseOptionValue(trimmed.mid(eq + 1).trimmed(), decodeNewlines));
        } else {
            result.positional.append(parseOptionValue(part, decodeNewlines));
        }
    }
    return result;
}

std::optional<QString> parseFieldArguments(const QString &typeText, QStringView word)
{
    const QStringView text(typeText);
    if (!startsWithAsciiWord(text, word))
        return std::nullopt;
    qsizetype i = word.size();
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i == text.size())
        return QString();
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
            if (!text.mid(k + 1).trimmed().isEmpty())
                return std::nullopt;
            return text.mid(i + 1, k - i - 1).toString();
        }
    }
    return std::nullopt;
}

void parseMultiselectArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args, true);
    auto named = [&o](const char *key) -> std::optional<QString> {
        const auto it = o.named.constFind(QLatin1String(key));
        return it == o.named.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    head.separator = named("sep");
    head.lastSeparator = named("last");
    head.pairSeparator = named("pair");
    head.emptyText = named("empty").value_or(QString());
    head.itemPrefix = named("prefix").value_or(QString());
    head.itemSuffix = named("suffix").value_or(QString());
    if (head.separator)
        return;
    if (o.positional.size() == 1)
        head.separator = o.positional.first();
    else if (!args.trimmed().isEmpty() && o.positional.isEmpty() && o.named.isEmpty())
        head.separator = parseOptionValue(args, true);
}

void parseTextareaArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args);
    const auto namedMin = positiveOrNone(namedInteger(o, QStringLiteral("min")));
    const auto namedMax = positiveOrNone(namedInteger(o, QStringLiteral("max")));
    head.minLines = namedMin ? namedMin : positiveOrNone(namedInteger(o, QStringLiteral("minlines")));
    head.maxLines = namedMax ? namedMax : positiveOrNone(namedInteger(o, QStringLiteral("maxlines")));
    if (!head.minLines && o.positional.size() > 0)
        head.minLines = positiveOrNone(readInteger(o.positional.at(0).trimmed()));
    if (!head.maxLines && o.positional.size() > 1)
        head.maxLines = positiveOrNone(readInteger(o.positional.at(1).trimmed()));
    if (head.minLines && head.maxLines && *head.maxLines < *head.minLines)
        std::swap(head.minLines, head.maxLines);
}

void parseNumberArgs(const QString &args, FieldHead &head)
{
    const FieldOptions o = parseFieldOptions(args);
    head.min = namedReal(o, QStringLiteral("min"));
    head.max = namedReal(o, QStringLiteral("max"));
    head.step = namedReal(o, QStringLiteral("step"));
    head.precision = nonNegativeOrNone(namedInteger(o, QStringLiteral("precision")));
    const auto positionalReal
        = [&o](qsizetype i) { return i < o.positional.size() ? readReal(o.positional.at(i).trimmed()) : std::nullopt; };
    if (!head.min)
        head.min = positionalReal(0);
    if (!head.max)
        head.max = positionalReal(1);
    if (!head.step)
        head.step = positionalReal(2);
    if (!head.precision && o.positional.size() > 3)
        head.precision = nonNegativeOrNone(readInteger(o.positional.at(3).trimmed()));
    if (head.min && head.max && *head.min > *head.max)
        std::swap(head.min, head.max);
}

TemplateColorFormat parseColorArgs(const QString &args)
{
    const FieldOptions o = parseFieldOptions(args);
    QString word = o.named.value(QStringLiteral("format"));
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
