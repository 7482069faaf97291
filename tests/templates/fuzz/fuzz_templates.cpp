// Fuzz entry for the template engine: parses arbitrary bytes as a prompt
// body, fills every field with texts taken from the input, renders the
// template, and runs the value readers and the remembered-inputs decoder on
// the same bytes. Any crash, hang or sanitizer report is a fault.

#include "templates/datepattern.h"
#include "templates/rememberedinputs.h"
#include "templates/templatedatetime.h"
#include "templates/templatefill.h"
#include "templates/templateparser.h"
#include "templates/templatevalues.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace templates;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const TemplateSegments segments = parser::parseTemplateSegments(text);
    const TemplateFields fields = parser::collectTemplateFields(segments);
    FormattedValueCache cache;
    fill::fillTemplate(segments, cache);

    // Feed each field a value: its first option, a slice of the input, or the
    // input itself, so the per-kind readers see hostile texts too.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TemplateField &f = *fields.at(i);
        QString value = text.mid(i % qMax<qsizetype>(1, text.size()), 64);
        if (i % 3 == 0 && !f.options().isEmpty())
            value = f.options().first() + values::kListSeparatorChar + value;
        else if (i % 3 == 1)
            value = text;
        f.controller().setText(value);
    }
    cache.clear();
    const fill::FillResult filled = fill::fillTemplate(segments, cache);
    if (filled.text)
        fill::renderSegments(segments, cache);

    values::formatColorFieldValue(text, TemplateColorFormat::Rgba);
    values::formatNumberFieldValue(text, -1e6, 1e6, std::nullopt, 0.25);
    values::parseSelectedOptions(text, { QStringLiteral("a"), QStringLiteral("b") }, nullptr, QStringLiteral(", "));
    for (const TemplateDateTimeKind kind : { TemplateDateTimeKind::Date, TemplateDateTimeKind::Time })
        datetime::formatDateTimeFieldValue(kind, text.left(32), text);
    if (const auto pattern = DatePattern::compile(text.left(64)))
        pattern->parse(text);
    remembered::decodeRecord(text, text);
    return 0;
}
