#pragma once
// The binary encoding of the window channel ("standard method codec"), as far
// as the channel needs it. A value is one type byte followed by its payload,
// little-endian:
//   0 null, 1 true, 2 false, 3 int32 (4 bytes), 4 int64 (8 bytes),
//   6 float64 (padded with zero bytes to a multiple of 8 from the start of the
//   message, then 8 bytes), 7 string (size, UTF-8 bytes), 12 list (size, then
//   the values), 13 map (size, then key and value of each entry).
// A size below 254 is one byte; up to 0xFFFF it is 254 and two bytes; above,
// 255 and four bytes. A method call is the name (a string value) followed by
// the argument value. A reply is the byte 0 and the value for success; an
// empty message means "not implemented". Other value types (big integers,
// typed arrays) are not used by the channel and are refused when decoding.

#include "methodcall.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace runner {

class StandardMethodCodec {
public:
    using Bytes = std::vector<std::uint8_t>;

    static Bytes encodeValue(const ChannelValue &value);
    static std::optional<ChannelValue> decodeValue(const Bytes &message);

    static Bytes encodeMethodCall(const MethodCall &call);
    // Empty when the message is not one complete, well-formed call.
    static std::optional<MethodCall> decodeMethodCall(const Bytes &message);

    static Bytes encodeReply(const MethodReply &reply);
    static std::optional<MethodReply> decodeReply(const Bytes &message);
};

} // namespace runner
