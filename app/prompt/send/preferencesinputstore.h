#pragma once
// Remembered template inputs kept in the app's preferences store.

#include "templates/templateinputstore.h"

class PreferencesService;

namespace send {

class PreferencesInputStore final : public templates::TemplateInputStore {
public:
    explicit PreferencesInputStore(PreferencesService &prefs) : m_prefs(prefs) {}

    std::optional<QString> value(const QString &key) const override;
    // A failed write is logged, not thrown: saving inputs is never awaited.
    void setValue(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    PreferencesService &m_prefs;
};

} // namespace send
