#pragma once
// One placeholder of a prompt body as a typed input field: its settings as
// the parser read them (fixed once built) and the controller that holds the
// entered value. Two placeholders with the same name are two fields; they
// are told apart by identity, so fields are handled through shared pointers.

#include "templates/templatefieldcontroller.h"
#include "templates/templatetypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace templates {

struct TemplateFieldSettings {
    // "[" + the inner text exactly as written + "]".
    QString placeholder;
    QString name;
    // Already normalised for the kind.
    QString defaultValue;
    TemplateFieldType kind = TemplateFieldType::Text;
    // Date/time kinds: the effective date pattern; empty otherwise.
    QString format;
    TemplateColorFormat colorFormat = TemplateColorFormat::Auto;
    QString separator = QStringLiteral(", ");
    std::optional<QString> lastSeparator;
    std::optional<QString> pairSeparator;
    QString emptyText;
    QString itemPrefix;
    QString itemSuffix;
    QStringList options;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    std::optional<int> precision;
    std::optional<int> minLines;
    std::optional<int> maxLines;
    bool block = false;
    bool ownLine = false;
    bool inlineMark = false;
    bool optional = false;
};

class TemplateField {
public:
    explicit TemplateField(TemplateFieldSettings settings);
    TemplateField(const TemplateField &) = delete;
    TemplateField &operator=(const TemplateField &) = delete;

    const TemplateFieldSettings &settings() const { return m_settings; }
    // Unique for the process's lifetime, unlike the address, which a later
    // field may reuse: caches key on it.
    quint64 serial() const { return m_serial; }
    TemplateFieldType kind() const { return m_settings.kind; }
    const QString &name() const { return m_settings.name; }
    const QString &defaultValue() const { return m_settings.defaultValue; }
    const QStringList &options() const { return m_settings.options; }
    bool isOptional() const { return m_settings.optional; }

    // Option text to position, the last position winning for a repeated
    // text; built on first use.
    const QHash<QString, int> &optionIndex() const;

    // Made on first use, holding the default value: many parsed bodies
    // (prefetched prompts) never show a form.
    TemplateFieldController &controller() const;

private:
    TemplateFieldSettings m_settings;
    quint64 m_serial = 0;
    mutable std::optional<QHash<QString, int>> m_optionIndex;
    mutable std::unique_ptr<TemplateFieldController> m_controller;
};

using TemplateFieldPtr = std::shared_ptr<TemplateField>;

} // namespace templates
