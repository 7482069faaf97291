/*
 * Prints the enumerations and sorts field kinds into groups. Names are looked up by a member's
 * numeric value, so the tables depend on the order of declaration in the header; the group tests
 * compare members and do not.
 */
#include "templates/templatetypes.h"

#include <array>

namespace templates {

namespace {

// A new member needs its name at the same place here: Number is 9, counting from Text at 0. A
// value past the end makes at() throw, but a misplaced name is printed without any error.
constexpr std::array kFieldTypeNames{ "text", "dropdown", "radio", "select", "multiselect", "cycler", "checkbox",
    "switchbox", "toggle", "number", "slider", "stepper", "color", "date", "time", "datetime" };
constexpr std::array kColorFormatNames{ "auto", "hex", "hexa", "rgb", "argb", "rgba" };
constexpr std::array kDateTimeKindNames{ "date", "time", "datetime" };

} // namespace

QString toString(TemplateFieldType type)
{
    return QStringLiteral("_TemplateFieldType.") + QLatin1String(kFieldTypeNames.at(std::size_t(type)));
}

QString toString(TemplateColorFormat format)
{
    return QStringLiteral("_TemplateColorFormat.") + QLatin1String(kColorFormatNames.at(std::size_t(format)));
}

QString toString(TemplateDateTimeKind kind)
{
    return QStringLiteral("_TemplateDateTimeKind.") + QLatin1String(kDateTimeKindNames.at(std::size_t(kind)));
}

std::optional<TemplateDateTimeKind> dateTimeKindOf(TemplateFieldType type)
{
    switch (type) {
    case TemplateFieldType::Date:
        return TemplateDateTimeKind::Date;
    case TemplateFieldType::Time:
        return TemplateDateTimeKind::Time;
    case TemplateFieldType::Datetime:
        return TemplateDateTimeKind::Datetime;
    default:
        return std::nullopt;
    }
}

bool isChoiceKind(TemplateFieldType type)
{
    // Multiselect is not included, so code meant for it as well must test for it separately.
    return type == TemplateFieldType::Dropdown || type == TemplateFieldType::Radio || type == TemplateFieldType::Select
        || type == TemplateFieldType::Cycler;
}

bool isBoolKind(TemplateFieldType type)
{
    return type == TemplateFieldType::Checkbox || type == TemplateFieldType::Switchbox
        || type == TemplateFieldType::Toggle;
}

bool isNumberKind(TemplateFieldType type)
{
    return type == TemplateFieldType::Number || type == TemplateFieldType::Slider || type == TemplateFieldType::Stepper;
}

} // namespace templates
