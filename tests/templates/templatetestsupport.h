/*
 * Turns parsed segments into lists of short strings that a test can compare whole, and keeps saved
 * inputs in a sorted map. describeSegments walks the segments in order and hands each field to
 * describeField, which passes names, options and separators through visible, so that control
 * characters can be read in a failed comparison. MemoryInputStore is independent of these helpers:
 * a test gives it to the code that saves inputs, then reads its keys and counters.
 */
#pragma once
// Shared by the template tests: a one-line description of parsed segments
// (so a table row states the whole parse) and an in-memory input store.

#include "templates/templateinputstore.h"
#include "templates/templatesegment.h"

#include <QMap>
#include <QStringList>

namespace templates::testing {

// The text comes in by value, so the replacements work on a copy and the caller keeps its control
// characters. The letters a and b joined by 0x1F, for example, show as a<US>b.
inline QString visible(QString text)
{
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\r', QLatin1String("\\r"));
    text.replace(QChar(0x1F), QLatin1String("<US>"));
    return text;
}

inline QString number(std::optional<double> v) { return v ? QString::number(*v) : QString(); }

// "kind 'name' key=value ..." with only the settings that differ from a
// plain text field's.
inline QString describeField(const TemplateField &f)
{
    const TemplateFieldSettings &s = f.settings();
    // Keeps what follows the first dot of the enum's text; a text without a dot would give an
    // empty kind.
    QString kind = toString(s.kind).section(u'.', 1);
    QStringList parts{ kind, u'\'' + visible(s.name) + u'\'' };
    if (!s.options.isEmpty())
        parts << QStringLiteral("opts=") + visible(s.options.join(u';'));
    if (!s.defaultValue.isEmpty())
        parts << QStringLiteral("def=") + visible(s.defaultValue);
    if (s.block)
        parts << QStringLiteral("block");
    if (s.ownLine)
        parts << QStringLiteral("ownLine");
    if (s.inlineMark)
        parts << QStringLiteral("inline");
    if (s.optional)
        parts << QStringLiteral("optional");
    // Tests whether the bound is set, not its value, so a lower bound of 0 still prints as min=0.
    if (s.min)
        parts << QStringLiteral("min=") + number(s.min);
    if (s.max)
        parts << QStringLiteral("max=") + number(s.max);
    if (s.step)
        parts << QStringLiteral("step=") + number(s.step);
    if (s.precision)
        parts << QStringLiteral("precision=%1").arg(*s.precision);
    if (s.minLines)
        parts << QStringLiteral("minLines=%1").arg(*s.minLines);
    if (s.maxLines)
        parts << QStringLiteral("maxLines=%1").arg(*s.maxLines);
    if (s.colorFormat != TemplateColorFormat::Auto)
        parts << QStringLiteral("color=") + toString(s.colorFormat).section(u'.', 1);
    if (!s.format.isEmpty())
        parts << QStringLiteral("format=") + s.format;
    // Printed for a multiselect alone. Its separator is part of each such description, while the
    // settings below it appear only when given.
    if (s.kind == TemplateFieldType::Multiselect) {
        parts << QStringLiteral("sep=") + visible(s.separator);
        if (s.lastSeparator)
            parts << QStringLiteral("last=") + visible(*s.lastSeparator);
        if (s.pairSeparator)
            parts << QStringLiteral("pair=") + visible(*s.pairSeparator);
        if (!s.emptyText.isEmpty())
            parts << QStringLiteral("empty=") + s.emptyText;
        if (!s.itemPrefix.isEmpty())
            parts << QStringLiteral("prefix=") + visible(s.itemPrefix);
        if (!s.itemSuffix.isEmpty())
            parts << QStringLiteral("suffix=") + visible(s.itemSuffix);
    }
    return parts.join(u' ');
}

// One element per segment: "L:<text>" or "F:<field description>".
inline QStringList describeSegments(const TemplateSegments &segments)
{
    QStringList out;
    for (const TemplateSegment &s : segments)
        out << (s.isField() ? QStringLiteral("F:") + describeField(*s.fieldPtr)
                            : QStringLiteral("L:") + visible(s.text));
    return out;
}

class MemoryInputStore final : public TemplateInputStore {
public:
    std::optional<QString> value(const QString &key) const override
    {
        // A key that is not stored gives nullopt and a stored empty text gives an empty string, so
        // callers can tell the two apart.
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void setValue(const QString &key, const QString &value) override
    {
        // Counts calls, not changes: storing the same text twice adds 2, which lets a test prove
        // that a needless save was skipped.
        ++writes;
        m_values.insert(key, value);
    }
    void remove(const QString &key) override
    {
        ++removals;
        m_values.remove(key);
    }
    QStringList keys() const { return m_values.keys(); }

    int writes = 0;
    int removals = 0;

private:
    QMap<QString, QString> m_values;
};

} // namespace templates::testing
