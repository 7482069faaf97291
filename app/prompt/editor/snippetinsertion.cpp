/*
 * Replaces the selected range with the snippet and works out which part of the new text to select.
 */
#include "snippetinsertion.h"

#include <algorithm>

SnippetInsertion insertSnippetAt(const QString &text, qsizetype base, qsizetype extent, const QString &snippet,
                                 const QString &selectionText)
{
    const qsizetype length = text.size();
    const bool valid = base >= 0 && extent >= 0 && base <= length && extent <= length;
    const qsizetype start = valid ? std::min(base, extent) : length;
    const qsizetype end = valid ? std::max(base, extent) : length;

    SnippetInsertion result;
    result.text = text.left(start) + snippet + text.mid(end);
    // Without a match the caret goes behind the snippet. Replacing 6 to 11 in "Hello world" by
    // "[Topic]" finds Topic at 1 and selects 7 to 12.
    const qsizetype found = selectionText.isEmpty() ? -1 : snippet.indexOf(selectionText);
    if (found < 0) {
        result.selectionStart = result.selectionEnd = start + snippet.size();
    } else {
        result.selectionStart = start + found;
        result.selectionEnd = result.selectionStart + selectionText.size();
    }
    return result;
}
