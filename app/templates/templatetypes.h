#pragma once
// The enumerations of the placeholder language: field kinds, colour output
// formats and the three date/time kinds. Each prints as the enumeration's
// name, a point and the member's name ("_TemplateFieldType.text"), the form
// the rest of the app logs and compares.

#include <QString>

#include <optional>

namespace templates {

enum class TemplateFieldType {
    Text,
    Dropdown,
    Radio,
    Select,
    Multiselect,
    Cycler,
    Checkbox,
    Switchbox,
    Toggle,
    Number,
    Slider,
    Stepper,
    Color,
    Date,
    Time,
    Datetime,
};

enum class TemplateColorFormat { Auto, Hex, Hexa, Rgb, Argb, Rgba };

enum class TemplateDateTimeKind { Date, Time, Datetime };

QString toString(TemplateFieldType type);
QString toString(TemplateColorFormat format);
QString toString(TemplateDateTimeKind kind);

// The date/time kind of a field kind; none for the other kinds.
std::optional<TemplateDateTimeKind> dateTimeKindOf(TemplateFieldType type);

bool isChoiceKind(TemplateFieldType type); // dropdown, radio, select, cycler
bool isBoolKind(TemplateFieldType type); // checkbox, switchbox, toggle
bool isNumberKind(TemplateFieldType type); // number, slider, stepper

} // namespace templates
