#pragma once
// The window channel's protocol: method names (compared exactly, case
// included), their arguments with defaults, and the replies. Unknown names
// get "not implemented"; no call is ever answered with an error.

#include "methodcall.h"
#include "windowchannelmethods.h"

namespace runner {

inline constexpr const char *kWindowChannelName = "brindlewick/windows";
inline constexpr const char *kEdgeTriggerMethod = "edgeTrigger";

MethodReply handleWindowMethodCall(const MethodCall &call, WindowChannelMethods &methods);

// The call-back the host sends when the pointer has rested at the watched edge.
MethodCall edgeTriggerCall(bool onRight);

} // namespace runner
