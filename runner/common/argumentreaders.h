#pragma once
// Readers of the window channel's method arguments. A method's argument is
// null or a map with string keys; when it is not a map every key counts as
// absent, and a value of the wrong type counts as absent too.

#include "channelvalue.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace runner {

bool readBoolArgument(const ChannelValue &arguments, std::string_view key, bool fallback);

// A 32-bit integer as it is; a 64-bit one clamped to the 32-bit range. A real
// number is not an integer and gives the fallback.
std::int32_t readIntArgument(const ChannelValue &arguments, std::string_view key, std::int32_t fallback);

// A required real: empty when the key is absent or holds anything but a real.
std::optional<double> readRealArgument(const ChannelValue &arguments, std::string_view key);

} // namespace runner
