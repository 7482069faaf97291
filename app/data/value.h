#pragma once
// A present-or-absent holder for one column of a change set. A present
// holder of an optional type may carry "no value", which writes NULL.

#include <QString>

#include <optional>

namespace db {

template <class T>
class Value {
public:
    Value() = default; // absent
    Value(T v) : m_value(std::move(v)) {}
    template <class U, class = std::enable_if_t<std::is_constructible_v<T, U &&> && !std::is_same_v<std::decay_t<U>, Value>>>
    Value(U &&v) : m_value(T(std::forward<U>(v)))
    {
    }
    static Value absent() { return Value(); }

    bool present() const { return m_value.has_value(); }
    const T &get() const { return *m_value; }

    friend bool operator==(const Value &, const Value &) = default;

private:
    std::optional<T> m_value;
};

} // namespace db
