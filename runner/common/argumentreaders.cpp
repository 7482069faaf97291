#include "argumentreaders.h"

#include <algorithm>
#include <limits>

namespace runner {

bool readBoolArgument(const ChannelValue &arguments, std::string_view key, bool fallback)
{
    const ChannelValue *value = arguments.find(key);
    const bool *flag = value ? value->get<bool>() : nullptr;
    return flag ? *flag : fallback;
}

std::int32_t readIntArgument(const ChannelValue &arguments, std::string_view key, std::int32_t fallback)
{
    const ChannelValue *value = arguments.find(key);
    if (!value)
        return fallback;
    if (const auto *small = value->get<std::int32_t>())
        return *small;
    if (const auto *large = value->get<std::int64_t>()) {
        constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(std::clamp(*large, kMin, kMax));
    }
    return fallback;
}

std::optional<double> readRealArgument(const ChannelValue &arguments, std::string_view key)
{
    const ChannelValue *value = arguments.find(key);
    const double *real = value ? value->get<double>() : nullptr;
    if (!real)
        return std::nullopt;
    return *real;
}

} // namespace runner
