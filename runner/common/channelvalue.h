#pragma once
// A value of the window channel's standard codec: null, a truth value, a
// 32-bit or 64-bit signed integer, a 64-bit real, a UTF-8 string, a list or a
// map. Maps keep their entries in wire order and may have keys of any type;
// the channel only ever looks up string keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace runner {

class ChannelValue;
using ChannelList = std::vector<ChannelValue>;
using ChannelMap = std::vector<std::pair<ChannelValue, ChannelValue>>;

class ChannelValue {
public:
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ChannelList, ChannelMap>;

    ChannelValue() = default;
    ChannelValue(bool value) : m_value(value) {}
    ChannelValue(std::int32_t value) : m_value(value) {}
    ChannelValue(std::int64_t value) : m_value(value) {}
    ChannelValue(double value) : m_value(value) {}
    ChannelValue(std::string value) : m_value(std::move(value)) {}
    ChannelValue(const char *value) : m_value(std::string(value)) {}
    ChannelValue(ChannelList value) : m_value(std::move(value)) {}
    ChannelValue(ChannelMap value) : m_value(std::move(value)) {}

    const Storage &storage() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    template <typename T> const T *get() const { return std::get_if<T>(&m_value); }

    // The value stored under a string key; null when this is not a map or the key is absent.
    const ChannelValue *find(std::string_view key) const;

    friend bool operator==(const ChannelValue &, const ChannelValue &) = default;

private:
    Storage m_value;
};

} // namespace runner
