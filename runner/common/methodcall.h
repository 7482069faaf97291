#pragma once
// One call on a method channel and the reply to it. The window channel
// answers every call with a success value or "not implemented"; it never
// answers with an error.

#include "channelvalue.h"

#include <string>

namespace runner {

struct MethodCall {
    std::string method;
    ChannelValue arguments;
};

struct MethodReply {
    enum class Kind { Success, NotImplemented };
    Kind kind = Kind::NotImplemented;
    ChannelValue value;

    static MethodReply success(ChannelValue value) { return {Kind::Success, std::move(value)}; }
    static MethodReply notImplemented() { return {}; }
    friend bool operator==(const MethodReply &, const MethodReply &) = default;
};

} // namespace runner
