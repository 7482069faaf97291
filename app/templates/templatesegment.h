#pragma once
// One element of a parsed prompt body: literal text or a field. A parsed
// body is a list of these in body order.

#include "templates/templatefield.h"

#include <QList>
#include <QString>

namespace templates {

struct TemplateSegment {
    static TemplateSegment literal(QString text) { return { std::move(text), nullptr }; }
    static TemplateSegment field(TemplateFieldPtr f) { return { QString(), std::move(f) }; }

    bool isField() const { return fieldPtr != nullptr; }

    QString text; // literal segments
    TemplateFieldPtr fieldPtr; // field segments
};

using TemplateSegments = QList<TemplateSegment>;
using TemplateFields = QList<TemplateFieldPtr>;

} // namespace templates
