#pragma once
// Putting a placeholder snippet into a text at its selection: the selection
// (or the caret) is replaced, and the field's name inside the snippet comes
// out selected so that typing replaces it. A selection outside the text
// (negative or past its end) counts as none: the snippet goes at the end.

#include <QString>

struct SnippetInsertion {
    QString text;
    qsizetype selectionStart = 0;
    qsizetype selectionEnd = 0;
    friend bool operator==(const SnippetInsertion &, const SnippetInsertion &) = default;
};

// base and extent in either order; a backward selection gives the same result.
SnippetInsertion insertSnippetAt(const QString &text, qsizetype base, qsizetype extent, const QString &snippet,
                                 const QString &selectionText);
