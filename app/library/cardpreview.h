#pragma once
// A prompt card's body as the card draws it: the text as written, with each
// template field shown as a small chip that carries the field's label
// instead of its markup (a newcomer reads "[Tone|cycler:a|b]" as noise).
// Search marks are ranges of the body as written; a mark that touches a
// field lights up that field's chip.

#include "library/textmatches.h"
#include "templates/templatefield.h"

#include <QString>

#include <functional>

namespace cardpreview {

struct Colours {
    QString mark; // background of a search mark
    QString chip; // background of a field's chip
    QString chipText;
};

using FieldLabel = std::function<QString(const templates::TemplateField &)>;

// Rich text of the body with its fields as chips and its marks; empty when
// the body holds no field and no mark, so that the card can draw the plain
// text as it is.
QString bodyHtml(const QString &body, const QList<TextRange> &marks, const Colours &colours, const FieldLabel &label);

} // namespace cardpreview
