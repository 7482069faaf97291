/*
 * Reads a parse's records back as text and fields, slicing the shared body for literals and asking
 * the parser for a field only when it is first wanted. Counting and summarising walk the records
 * alone. Copies hold one Data between them, so a field made through one copy is what the others
 * return too.
 */
#include "templates/templatesegment.h"

#include "templates/templateparser.h"
#include "templates/templatesyntax.h"

namespace templates {

TemplateSegments::TemplateSegments(QString body, std::vector<SegmentRecord> records) : d(std::make_shared<Data>())
{
    d->body = std::move(body);
    d->records = std::move(records);
}

const QString &TemplateSegments::body() const
{
    static const QString none;
    return d ? d->body : none;
}

TemplateSegment TemplateSegments::at(qsizetype i) const
{
    if (isField(i))
        return TemplateSegment::field(field(i));
    return TemplateSegment::literal(literalText(i));
}

QString TemplateSegments::literalText(qsizetype i) const
{
    const SegmentRecord &r = record(i);
    if (r.hasBackslash)
        return syntax::unescapeLiteralBrackets(r.text.in(d->body));
    // A literal as long as the body is the whole body, so the stored string is shared instead of
    // copied.
    if (r.text.size == d->body.size())
        return d->body;
    return r.text.in(d->body).toString();
}

void TemplateSegments::appendLiteralText(QString &out, qsizetype i, qsizetype from) const
{
    // The offset counts raw characters, backslashes included, not characters of the resolved text.
    const SegmentRecord &r = record(i);
    const QStringView raw = r.text.in(d->body).mid(from);
    if (r.hasBackslash)
        syntax::appendLiteralBracketsUnescaped(out, raw);
    else
        out += raw;
}

const TemplateFieldPtr &TemplateSegments::field(qsizetype i) const
{
    static const TemplateFieldPtr none;
    if (!isField(i))
        return none;
    // Sized only while empty, one slot per record, so references returned earlier stay valid while
    // a copy keeps the parse alive.
    if (d->fields.empty())
        d->fields.resize(d->records.size());
    TemplateFieldPtr &slot = d->fields[std::size_t(i)];
    if (!slot)
        slot = parser::fieldFromRecord(d->body, record(i));
    return slot;
}

qsizetype TemplateSegments::fieldCount() const
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < size(); ++i)
        n += isField(i) ? 1 : 0;
    return n;
}

QList<FieldSummary> TemplateSegments::fieldSummaries() const
{
    QList<FieldSummary> out;
    for (qsizetype i = 0; i < size(); ++i) {
        const SegmentRecord &r = record(i);
        if (!r.isField)
            continue;
        FieldSummary s;
        if (!r.nameless)
            s.name = syntax::unescapeBackslashes(r.name.in(d->body).toString());
        s.kind = r.kind;
        s.optional = r.marks & SegmentRecord::kOptional;
        out.append(std::move(s));
    }
    return out;
}

} // namespace templates
