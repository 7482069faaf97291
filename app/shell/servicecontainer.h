#pragma once
// The container of shared services. A provider names a service and knows how
// to build it; the container builds each service on its first read and keeps
// it for its own lifetime. Start-up overrides some providers with ready
// values; reading one that must be overridden but was not fails with
// "<name> not initialized".

#include "core/errors.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class ServiceContainer;

class ProviderError : public AppException {
public:
    explicit ProviderError(QString message) : AppException(std::move(message), QStringLiteral("StateError")) {}
};

template <class T>
class Provider {
public:
    using Builder = std::function<std::shared_ptr<T>(ServiceContainer &)>;
    Provider(QString name, Builder builder) : m_name(std::move(name)), m_builder(std::move(builder)) {}
    const QString &name() const { return m_name; }
    std::shared_ptr<T> build(ServiceContainer &c) const { return m_builder(c); }

private:
    QString m_name;
    Builder m_builder;
};

// A builder for providers that only start-up may fill.
template <class T>
typename Provider<T>::Builder mustOverride(const QString &message)
{
    return [message](ServiceContainer &) -> std::shared_ptr<T> { throw ProviderError(message); };
}

class ServiceContainer {
public:
    ServiceContainer() = default;
    ServiceContainer(const ServiceContainer &) = delete;
    ServiceContainer &operator=(const ServiceContainer &) = delete;

    template <class T>
    void override(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        m_values.insert(&provider, std::static_pointer_cast<void>(std::move(value)));
    }

    template <class T>
    std::shared_ptr<T> read(const Provider<T> &provider)
    {
        if (auto it = m_values.constFind(&provider); it != m_values.constEnd())
            return std::static_pointer_cast<T>(*it);
        if (m_building.contains(&provider))
            throw ProviderError(provider.name() + QStringLiteral(" depends on itself"));
        m_building.insert(&provider, true);
        std::shared_ptr<T> value;
        try {
            value = provider.build(*this);
        } catch (...) {
            m_building.remove(&provider);
            throw;
        }
        m_building.remove(&provider);
        m_values.insert(&provider, value);
        return value;
    }

    template <class T>
    bool has(const Provider<T> &provider) const
    {
        return m_values.contains(&provider);
    }

private:
    QHash<const void *, std::shared_ptr<void>> m_values;
    QHash<const void *, bool> m_building;
};
