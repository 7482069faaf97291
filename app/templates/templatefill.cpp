/*
 * Decides what text each field contributes and builds the filled prompt. fillTemplate() first
 * collects the fields and checks the required ones, and only a complete set goes on to
 * renderSegments(), which walks the segments in body order and asks fieldValueText() for each
 * field. The check and the rendering share one FormattedValueCache. The only state carried from
 * segment to segment is whether the next literal loses its leading line break.
 */
#include "templates/templatefill.h"

#include "templates/templateparser.h"
#include "templates/templatevalues.h"

namespace templates::fill {

namespace {

bool endsWithLineBreak(const QString &text) { return text.endsWith(u'\n') || text.endsWith(u'\r'); }

// Where the text ends without one trailing CR LF, LF or CR.
qsizetype trimmedLineBreakEnd(QStringView text)
{
    // CR LF has to be tested first: the LF test below would match it too, take one character and
    // leave a stray CR.
    if (text.endsWith(QLatin1String("\r\n")))
        return text.size() - 2;
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        return text.size() - 1;
    return text.size();
}

} // namespace

TemplateFields missingRequiredFields(const TemplateFields &fields, FormattedValueCache &cache)
{
    TemplateFields missing;
    for (const TemplateFieldPtr &f : fields)
        if (!f->isOptional() && !isFieldValueComplete(*f, cache))
            missing.append(f);
    return missing;
}

std::optional<QString> fieldValueText(const TemplateField &field, FormattedValueCache &cache)
{
    const TemplateFieldSettings &s = field.settings();
    if (s.kind == TemplateFieldType::Multiselect) {
        const QStringList items
            = values::parseSelectedOptions(field.controller().text(), s.options, &field.optionIndex(), s.separator);
        // The separators fall back in a chain: pair to last, last to the ordinary one. With ", "
        // and last " and ", two items give "a and b" and three give "a, b and c".
        const QString last = s.lastSeparator.value_or(s.separator);
        const QString joined = joinListItems(
            items, s.emptyText, s.itemPrefix, s.itemSuffix, last, s.pairSeparator.value_or(last), s.separator);
        return joined.isEmpty() ? std::nullopt : std::optional<QString>(joined);
    }
    const QString v = cache.formattedFieldValue(field);
    if (isBoolKind(s.kind)) {
        // A checked box with a label inserts its label.
        if (!s.name.isEmpty())
            return v == u"true" ? std::optional<QString>(s.name) : std::nullopt;
        // Without a label, an unchecked optional box inserts nothing, while a required one inserts
        // its value text as it is.
        if (s.optional)
            return v == u"true" ? std::optional<QString>(v) : std::nullopt;
        return v;
    }
    if (s.kind == TemplateFieldType::Radio || s.kind == TemplateFieldType::Select
        || s.kind == TemplateFieldType::Cycler)
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    if (!v.isEmpty())
        return v;
    if (s.optional)
        return std::nullopt;
    // An empty required field falls back to its default, then its name, then the placeholder text,
    // so rendering without the required check still shows which field was left open.
    for (const QString *fallback : { &s.defaultValue, &s.name, &s.placeholder })
        if (!fallback->isEmpty())
            return *fallback;
    return std::nullopt;
}

QString renderSegments(const TemplateSegments &segments, FormattedValueCache &cache)
{
    QString out;
    out.reserve(segments.body().size());
    bool dropNextLineBreak = false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (!segments.isField(i)) {
            // Literal text goes from the body into the output without a copy
            // of its own; a leading line break is no backslash, so it can be
            // dropped before the escapes are resolved.
            qsizetype from = 0;
            if (dropNextLineBreak) {
                const QStringView raw = segments.rawText(i);
                if (raw.startsWith(QLatin1String("\r\n")))
                    from = 2;
                else if (raw.startsWith(u'\n') || raw.startsWith(u'\r'))
                    from = 1;
            }
            segments.appendLiteralText(out, i, from);
            dropNextLineBreak = false;
            continue;
        }
        const TemplateField &field = *segments.field(i);
        const auto value = fieldValueText(field, cache);
        // An empty value counts like none. For "A\n[?note]\nB" with note empty, the output so far
        // ends in a line break, so the one before "B" is dropped and the result is "A\nB".
        if (value && !value->isEmpty()) {
            out += *value;
            dropNextLineBreak = false;
        } else if (field.isOptional() && field.settings().ownLine) {
            // At the very start of the prompt the field's line goes too, so
            // the filled text does not open with an empty line.
            dropNextLineBreak = out.isEmpty() || endsWithLineBreak(out);
        }
    }
    // Still set here means that no literal followed the dropped field, so there was no later line
    // break to remove. The one before it goes instead: "A\n[?note]" becomes "A".
    if (dropNextLineBreak)
        out.chop(out.size() - trimmedLineBreakEnd(out));
    return out;
}

FillResult fillTemplate(const TemplateSegments &segments, FormattedValueCache &cache)
{
    FillResult result;
    // When something is missing, text stays none, which callers can tell from a template that was
    // filled with an empty result.
    result.missing = missingRequiredFields(parser::collectTemplateFields(segments), cache);
    if (result.missing.isEmpty())
        result.text = renderSegments(segments, cache);
    return result;
}

QString joinListItems(const QStringList &items, const QString &emptyText, const QString &prefix, const QString &suffix,
    const QString &lastSeparator, const QString &pairSeparator, const QString &separator)
{
    if (items.isEmpty())
        return emptyText;
    QStringList wrapped;
    wrapped.reserve(items.size());
    for (const QString &item : items)
        wrapped.append(prefix + item + suffix);
    if (wrapped.size() == 1)
        return wrapped.first();
    if (wrapped.size() == 2)
        return wrapped.first() + pairSeparator + wrapped.last();
    return wrapped.mid(0, wrapped.size() - 1).join(separator) + lastSeparator + wrapped.last();
}

QString trimLeadingLineBreak(const QString &text)
{
    if (text.startsWith(QLatin1String("\r\n")))
        return text.mid(2);
    if (text.startsWith(u'\n') || text.startsWith(u'\r'))
        return text.mid(1);
    return text;
}

QString trimTrailingLineBreak(const QString &text) { return text.left(trimmedLineBreakEnd(text)); }

} // namespace templates::fill
