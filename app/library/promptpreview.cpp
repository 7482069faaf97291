/*
 * Makes the rich text of a card's body in one call and keeps no state between calls. The method
 * finds the marks for the search key and passes them to the cardpreview function with the colours
 * and with chipLabel, which supplies the wording for a template field.
 */
#include "library/promptpreview.h"

#include "i18n/translationregistry.h"
#include "library/cardpreview.h"

namespace {

// A field's chip reads as its form control is labelled; a field without a name takes the name of its kind.
QString chipLabel(const templates::TemplateField &field)
{
    // A name made of spaces alone counts as none.
    const QString name = field.name().trimmed();
    if (!name.isEmpty())
        return name;
    // Looked up on each call, so the label is in the language current at that moment.
    const auto &kinds = currentTranslations().editor().controlTypes();
    using Kind = templates::TemplateFieldType;
    // With no default branch a compiler can warn about a kind without a case; the return after the
    // switch serves a value that matches none.
    switch (field.kind()) {
    case Kind::Text:
        return field.settings().block ? kinds.controlTypeTextarea() : kinds.controlTypeText();
    case Kind::Dropdown:
        return kinds.controlTypeDropdown();
    case Kind::Radio:
        return kinds.controlTypeRadio();
    case Kind::Select:
        return kinds.controlTypeSelect();
    case Kind::Multiselect:
        return kinds.controlTypeMultiselect();
    case Kind::Cycler:
        return kinds.controlTypeCycler();
    case Kind::Checkbox:
        return kinds.controlTypeCheckbox();
    case Kind::Switchbox:
        return kinds.controlTypeSwitch();
    case Kind::Toggle:
        return kinds.controlTypeToggle();
    case Kind::Number:
        return kinds.controlTypeNumber();
    case Kind::Slider:
        return kinds.controlTypeSlider();
    case Kind::Stepper:
        return kinds.controlTypeStepper();
    case Kind::Color:
        return kinds.controlTypeColor();
    case Kind::Date:
        return kinds.controlTypeDate();
    case Kind::Time:
        return kinds.controlTypeTime();
    case Kind::Datetime:
        return kinds.controlTypeDatetime();
    }
    return kinds.controlTypeText();
}

} // namespace

QString PromptPreview::bodyHtml(const QString &body, const QString &searchKey, const QString &markColor,
                                const QString &chipColor, const QString &chipTextColor) const
{
    // The marks are positions in this very body, so both calls must get the same unaltered text.
    return cardpreview::bodyHtml(body, highlightRanges(body, searchKey), {markColor, chipColor, chipTextColor},
                                 chipLabel);
}
