#include "library/cardpreview.h"

#include "templates/templateparser.h"

namespace cardpreview {

namespace {

QString escaped(QStringView text)
{
    QString out = text.toString().toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

// The literal text from start to end with the marks that fall into it.
void appendLiteral(QString &html, const QString &body, qsizetype start, qsizetype end, const QList<TextRange> &marks,
                   const QString &markColour)
{
    qsizetype at = start;
    for (const TextRange &mark : marks) {
        const qsizetype from = qMax<qsizetype>(mark.start, at);
        const qsizetype to = qMin<qsizetype>(mark.start + mark.length, end);
        if (to <= from)
            continue;
        html += escaped(QStringView(body).mid(at, from - at));
        html += QStringLiteral("<span style=\"background-color: %1\">").arg(markColour);
        html += escaped(QStringView(body).mid(from, to - from));
        html += QStringLiteral("</span>");
        at = to;
    }
    html += escaped(QStringView(body).mid(at, end - at));
}

bool touchesMark(qsizetype start, qsizetype end, const QList<TextRange> &marks)
{
    return std::any_of(marks.cbegin(), marks.cend(),
                       [&](const TextRange &m) { return m.start < end && m.start + m.length > start; });
}

} // namespace

QString bodyHtml(const QString &body, const QList<TextRange> &marks, const Colours &colours, const FieldLabel &label)
{
    const templates::TemplateSegments segments = templates::parser::parseTemplateSegments(body);
    const bool hasField = std::any_of(segments.cbegin(), segments.cend(),
                                      [](const templates::TemplateSegment &s) { return s.isField(); });
    if (!hasField && marks.isEmpty())
        return {};
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    // Each field's markup stands in the body exactly as written, in body order; the text between two of them
    // is drawn as written too, so that the marks (ranges of the body) stay in place.
    qsizetype at = 0;
    for (const templates::TemplateSegment &segment : segments) {
        if (!segment.isField())
            continue;
        const QString &markup = segment.fieldPtr->settings().placeholder;
        const qsizetype start = body.indexOf(markup, at);
        if (start < 0)
            continue;
        const qsizetype end = start + markup.size();
        appendLiteral(html, body, at, start, marks, colours.mark);
        const QString background = touchesMark(start, end, marks) ? colours.mark : colours.chip;
        // Non-breaking spaces pad the label and keep the chip on one line.
        QString text = label(*segment.fieldPtr).toHtmlEscaped();
        text.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        html += QStringLiteral("<span style=\"background-color: %1; color: %2\">&nbsp;%3&nbsp;</span>")
                    .arg(background, colours.chipText, text);
        at = end;
    }
    appendLiteral(html, body, at, body.size(), marks, colours.mark);
    html += QStringLiteral("</span>");
    return html;
}

} // namespace cardpreview
