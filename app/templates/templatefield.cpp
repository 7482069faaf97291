/*
 * Numbers each new field and builds its controller and option index on first request.
 */
#include "templates/templatefield.h"

#include "templates/templatevalues.h"

#include <atomic>

namespace templates {

namespace {
// Relaxed order is enough for the increment, since unique serials need only its atomicity.
std::atomic<quint64> g_nextSerial{ 1 };
}

TemplateField::TemplateField(TemplateFieldSettings settings)
    : m_settings(std::move(settings))
    , m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

TemplateFieldController &TemplateField::controller() const
{
    // Filled without a lock, so first calls for one field must not overlap.
    if (!m_controller)
        m_controller = std::make_unique<TemplateFieldController>(m_settings.defaultValue);
    return *m_controller;
}

const QHash<QString, int> &TemplateField::optionIndex() const
{
    if (!m_optionIndex)
        m_optionIndex = values::buildOptionIndex(m_settings.options);
    return *m_optionIndex;
}

} // namespace templates
