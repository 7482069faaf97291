#pragma once
// The single-pass parser of the placeholder language. A prompt body is
// plain text with placeholders in square brackets; each placeholder becomes
// a typed field with its options, kind settings and normalised default.
// Parsing never fails: text that is not a well-formed placeholder stays
// literal or becomes a plain text field.
//
// The parse itself only scans: it records each segment's offsets, a field's
// kind and the spans of its name, arguments, options and default
// (templatesegment.h). A field's settings are read from those spans when
// the field is first asked for (fieldFromRecord), with the same readers the
// string forms below use.
//
// Placeholder: "[" marks ("*" block, ">" inline, "?" optional) then either
// "!" and a type, or a name, optionally "|" and a type; the type is a word,
// optional arguments in parentheses, optional options after ":" split at
// "|"; a default follows "::". A backslash escapes the next character.

#include "templates/templatesegment.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace templates::parser {

struct FieldOptions {
    QStringList positional;
    QHash<QString, QString> named; // lower-case keys; a repeated key keeps its last value
};

struct FieldHead {
    QString name;
    TemplateFieldType kind = TemplateFieldType::Text;
    bool textarea = false;
    QStringList options;
    // Multiselect list-join settings; the separator only when given.
    std::optional<QString> separator;
    std::optional<QString> lastSeparator;
    std::optional<QString> pairSeparator;
    QString emptyText;
    QString itemPrefix;
    QString itemSuffix;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    std::optional<int> precision;
    std::optional<int> minLines;
    std::optional<int> maxLines;
    TemplateColorFormat colorFormat = TemplateColorFormat::Auto;
    // Date/time kinds: the pattern as given (not yet checked).
    QString pattern;
};

// The marks and line context of a placeholder, read before its spec.
struct PlaceholderContext {
    bool blockMark = false;
    bool inlineMark = false;
    bool optional = false;
    bool ownLine = false;
};

TemplateSegments parseTemplateSegments(const QString &body);
// Makes every field of the parse (the form's list).
TemplateFields collectTemplateFields(const TemplateSegments &segments);
// The field of one field record of body's parse.
TemplateFieldPtr fieldFromRecord(const QString &body, const SegmentRecord &record);

// inner: the text between the brackets, as written.
TemplateFieldPtr parsePlaceholder(const QString &inner, bool ownLine);
// spec: the inner text with its marks removed.
TemplateFieldSettings parseFieldSpec(const QString &spec, const PlaceholderContext &context);
FieldHead parseFieldHead(const QString &head);
FieldOptions parseFieldOptions(const QString &text, bool decodeNewlines = false);
std::optional<QString> parseFieldArguments(const QString &typeText, QStringView word);

void parseMultiselectArgs(const QString &args, FieldHead &head);
void parseTextareaArgs(const QString &args, FieldHead &head);
void parseNumberArgs(const QString &args, FieldHead &head);
TemplateColorFormat parseColorArgs(const QString &args);
QString parseDateTimeArgs(const QString &args);
TemplateColorFormat colorFormatFromWord(const QString &word);

} // namespace templates::parser
