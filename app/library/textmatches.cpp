#include "library/textmatches.h"

#include <algorithm>

namespace {

QString escapeHtml(QStringView text)
{
    QString out = text.toString().toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

} // namespace

QList<TextRange> highlightRanges(const QString &text, const QString &searchKey)
{
    return highlightRanges(text, searchKey, text.toLower());
}

QList<TextRange> highlightRanges(const QString &text, const QString &searchKey, const QString &loweredText)
{
    const QString key = searchKey.trimmed().toLower();
    if (key.isEmpty() || text.isEmpty())
        return {};
    // Without surrogates only U+0130 lower-cases to more than one unit, and then the
    // length differs: the same length means each unit lower-cased in its place.
    const bool samePlaces = loweredText.size() == text.size()
                            && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    if (samePlaces) {
        QList<TextRange> ranges;
        for (qsizetype at = loweredText.indexOf(key); at >= 0; at = loweredText.indexOf(key, at + key.size()))
            ranges.append({int(at), int(key.size())});
        return ranges;
    }
    // Lower-case one code point at a time and remember where each lowered unit came from.
    QString lowered;
    QList<int> origin;
    lowered.reserve(text.size());
    origin.reserve(text.size() + 1);
    for (int i = 0; i < text.size();) {
        const int width
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString piece = text.mid(i, width).toLower();
        for (int k = 0; k < piece.size(); ++k)
            origin.append(i);
        lowered += piece;
        i += width;
    }
    origin.append(int(text.size()));
    QList<TextRange> ranges;
    for (qsizetype at = lowered.indexOf(key); at >= 0; at = lowered.indexOf(key, at + key.size())) {
        const int start = origin.at(at);
        const qsizetype endLowered = at + key.size();
        // The end is the start of the next original character after the match.
        int end = endLowered < origin.size() - 1 ? origin.at(endLowered) : int(text.size());
        if (end <= start)
            end = start + 1;
        ranges.append({start, end - start});
    }
    return ranges;
}

QString markedHtml(const QString &text, const QList<TextRange> &ranges, const QString &cssColor)
{
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    int at = 0;
    for (const TextRange &range : ranges) {
        if (range.start < at)
            continue;
        html += escapeHtml(QStringView(text).mid(at, range.start - at));
        html += QStringLiteral("<span style=\"background-color: %1\">").arg(cssColor);
        html += escapeHtml(QStringView(text).mid(range.start, range.length));
        html += QStringLiteral("</span>");
        at = range.start + range.length;
    }
    html += escapeHtml(QStringView(text).mid(at));
    html += QStringLiteral("</span>");
    return html;
}
