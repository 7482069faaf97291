#include "channelvalue.h"

namespace runner {

const ChannelValue *ChannelValue::find(std::string_view key) const
{
    const auto *map = get<ChannelMap>();
    if (!map)
        return nullptr;
    for (const auto &[entryKey, entryValue] : *map) {
        if (const auto *text = entryKey.get<std::string>(); text && *text == key)
            return &entryValue;
    }
    return nullptr;
}

} // namespace runner
