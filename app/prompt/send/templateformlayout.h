#pragma once
// How the send page arranges a parsed body: literal text reads as running
// text with each field's control inside it. When a field carries the ">"
// mark without being a block, the form becomes a column of pieces instead:
// paragraphs, block controls on rows of their own, gaps for blank lines and
// rows that end with a labelled control.

#include "templates/templatesegment.h"

#include <QList>
#include <QString>

namespace send {

struct FormRun {
    QString text;
    // Index into the form's field list; -1 for text.
    int field = -1;
    friend bool operator==(const FormRun &, const FormRun &) = default;
};

struct FormPiece {
    enum class Type { Paragraph, Block, Gap, Row };
    Type type = Type::Paragraph;
    // Paragraph and row: the runs (a row's text before its control).
    QList<FormRun> runs;
    // Block and row: the control's field.
    int field = -1;
    // Gap: how many line heights.
    int lines = 0;
    friend bool operator==(const FormPiece &, const FormPiece &) = default;
};

bool usesColumnLayout(const templates::TemplateSegments &segments);
// Fields are numbered in body order, as collectTemplateFields lists them.
QList<FormPiece> buildFormPieces(const templates::TemplateSegments &segments);

} // namespace send
