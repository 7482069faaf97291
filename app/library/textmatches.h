#pragma once
// Highlighting the search key in a card's texts: the occurrences of the
// lower-cased key in the lower-cased text, left to right and without
// overlap, as ranges of the original text (lower-casing may change a
// character's length, so each range is mapped back character by character).

#include <QList>
#include <QString>

struct TextRange {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

QList<TextRange> highlightRanges(const QString &text, const QString &searchKey);
// The same with the text already lower-cased (text.toLower()), as the lists keep it.
QList<TextRange> highlightRanges(const QString &text, const QString &searchKey, const QString &loweredText);
// The text as rich text with the ranges (ascending, without overlap) on a background colour (a CSS colour),
// line breaks and spaces kept.
QString markedHtml(const QString &text, const QList<TextRange> &ranges, const QString &cssColor);
inline QString highlightedHtml(const QString &text, const QString &searchKey, const QString &cssColor)
{
    return markedHtml(text, highlightRanges(text, searchKey), cssColor);
}
