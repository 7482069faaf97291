/*
 * Resolves raw text by trying it first, then the field's default, then a last resort that depends
 * on the kind. The cache keeps one result per field serial together with the raw text it came
 * from, and the completeness check goes through it for the kinds whose text must be readable.
 */
#include "templates/fieldvalues.h"

#include "templates/templatedatetime.h"
#include "templates/templatevalues.h"

namespace templates {

QString resolvedFieldValue(const TemplateField &field, const QString &raw)
{
    const TemplateFieldSettings &s = field.settings();
    if (isChoiceKind(s.kind)) {
        if (s.options.isEmpty())
            return {};
        // Text that is one of the options stands as it is; anything else, empty text included,
        // falls back to the default choice.
        if (field.optionIndex().contains(raw))
            return raw;
        return values::resolveChoiceDefault(s.options, s.defaultValue, &field.optionIndex());
    }
    if (s.kind == TemplateFieldType::Multiselect)
        return values::normalizeMultiselectValue(raw, s.options, s.separator, &field.optionIndex());
    if (isBoolKind(s.kind)) {
        if (auto b = values::normalizeBoolText(raw))
            return *b;
        return values::normalizeBoolText(s.defaultValue).value_or(QStringLiteral("false"));
    }
    if (isNumberKind(s.kind)) {
        auto format = [&s](const QString &text) {
            return values::formatNumberFieldValue(text, s.min, s.max, s.precision, s.step);
        };
        // An empty result means the text gave no number. After raw text and default both fail, the
        // minimum stands in, or "0" where there is none.
        if (QString v = format(raw); !v.isEmpty())
            return v;
        if (QString v = format(s.defaultValue); !v.isEmpty())
            return v;
        return s.min ? values::formatNumberValue(*s.min, s.precision, s.step) : QStringLiteral("0");
    }
    if (s.kind == TemplateFieldType::Color) {
        if (QString v = values::formatColorFieldValue(raw, s.colorFormat); !v.isEmpty())
            return v;
        return values::formatColorFieldValue(s.defaultValue, s.colorFormat);
    }
    if (const auto dateKind = dateTimeKindOf(s.kind)) {
        if (QString v = datetime::formatDateTimeFieldValue(*dateKind, s.format, raw); !v.isEmpty())
            return v;
        return datetime::formatDateTimeFieldValue(*dateKind, s.format, s.defaultValue);
    }
    return raw;
}

QString FormattedValueCache::formattedFieldValue(const TemplateField &field, const QString &raw)
{
    // Only the raw text is compared. A field whose settings change under the same serial needs
    // clear() first.
    if (const auto it = m_entries.constFind(field.serial()); it != m_entries.constEnd() && it->raw == raw)
        return it->formatted;
    QString formatted = resolvedFieldValue(field, raw);
    m_entries.insert(field.serial(), Entry{ raw, formatted });
    return formatted;
}

// Stores the pair unchecked, so the caller must pass what resolvedFieldValue would return for this
// raw text.
void FormattedValueCache::prime(const TemplateField &field, const QString &raw, const QString &formatted)
{
    m_entries.insert(field.serial(), Entry{ raw, formatted });
}

bool isFieldValueComplete(const TemplateField &field, const QString &value, FormattedValueCache &cache)
{
    // These count as filled even when empty: no selection is a valid answer, and a default can
    // stand in.
    if (field.kind() == TemplateFieldType::Multiselect || !field.defaultValue().isEmpty())
        return true;
    if (value.isEmpty())
        return false;
    // Other kinds accept whatever is not empty; a colour or date must also resolve to something.
    if (field.kind() != TemplateFieldType::Color && !dateTimeKindOf(field.kind()))
        return true;
    return !cache.formattedFieldValue(field, value).isEmpty();
}

} // namespace templates
