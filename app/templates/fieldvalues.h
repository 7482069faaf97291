#pragma once
// What a field's raw text means as a value: the text resolved for the
// field's kind (options checked, numbers clamped and formatted, colours and
// dates rewritten in the field's format) and whether a field counts as
// filled. The formatted-value cache keeps the last result per field, so a
// form redraw does not re-read every date.

#include "templates/templatefield.h"

#include <QHash>
#include <QString>

namespace templates {

QString resolvedFieldValue(const TemplateField &field, const QString &raw);

class FormattedValueCache {
public:
    // resolvedFieldValue through the cache: a hit when the cached raw text
    // equals the given one.
    QString formattedFieldValue(const TemplateField &field, const QString &raw);
    QString formattedFieldValue(const TemplateField &field)
    {
        return formattedFieldValue(field, field.controller().text());
    }

    void prime(const TemplateField &field, const QString &raw, const QString &formatted);
    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QString raw;
        QString formatted;
    };
    QHash<quint64, Entry> m_entries; // by field serial
};

bool isFieldValueComplete(const TemplateField &field, const QString &value, FormattedValueCache &cache);
inline bool isFieldValueComplete(const TemplateField &field, FormattedValueCache &cache)
{
    return isFieldValueComplete(field, field.controller().text(), cache);
}

} // namespace templates
