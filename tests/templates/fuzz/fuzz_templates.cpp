// Fuzz entry for the template engine: parses arbitrary bytes as a prompt
// body, fills every field with texts taken from the input, renders the
// template, and runs the value readers and the remembered-inputs decoder on
// the same bytes. Any crash, hang or sanitizer report is a fault, and so is
// a closing bracket that differs from the one a scan of its own finds.

#include "templates/bracketmatcher.h"
#include "templates/datepattern.h"
#include "templates/rememberedinputs.h"
#include "templates/templatedatetime.h"
#include "templates/templatefill.h"
#include "templates/templateparser.h"
#include "templates/templatesyntax.h"
#include "templates/templatevalues.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace templates;

namespace {

// Quadratic in the number of brackets: longer inputs only run the rest.
constexpr qsizetype kMaxReferenceLength = 64 * 1024;

// The reference: one scan from every unescaped "[" to its closing bracket
// or the end of the text, as the parser did before it matched them all in
// one pass.
void checkBracketMatches(QStringView text)
{
    const std::vector<syntax::BracketMatch> matches = syntax::matchAllBrackets(text);
    std::size_t k = 0;
    for (qsizetype open = syntax::findOpeningBracket(text, 0); open >= 0;
         open = syntax::findOpeningBracket(text, open + 1), ++k) {
        const syntax::ClosingBracket close = syntax::findClosingBracket(text, open);
        if (k >= matches.size() || matches[k].open != open || matches[k].close.pos != close.pos
            || matches[k].close.nested != close.nested)
            std::abort();
    }
    if (k != matches.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (text.size() <= kMaxReferenceLength)
        checkBracketMatches(text);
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
