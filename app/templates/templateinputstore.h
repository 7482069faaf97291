#pragma once
// The key-value storage that remembered template inputs live in. The app
// wires it to the preferences store; tests use an in-memory one. Keys and
// values are texts; a missing key reads as none.

#include <QString>

#include <optional>

namespace templates {

class TemplateInputStore {
public:
    virtual ~TemplateInputStore() = default;
    virtual std::optional<QString> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

} // namespace templates
