#include "windowmethodcall.h"

#include "argumentreaders.h"

#include <functional>
#include <string_view>

namespace runner {

namespace {

using Handler = std::function<MethodReply(const ChannelValue &, WindowChannelMethods &)>;

struct MethodEntry {
    std::string_view name;
    Handler handler;
};

MethodReply reply(bool value)
{
    return MethodReply::success(ChannelValue(value));
}

MethodReply getDwmBounds(const ChannelValue &, WindowChannelMethods &methods)
{
    return MethodReply::success(ChannelValue(methods.getDwmBounds()));
}

MethodReply moveWindowNA(const ChannelValue &arguments, WindowChannelMethods &methods)
{
    // All three are read before anything moves; a call missing one of them moves nothing.
    const auto x = readRealArgument(arguments, "x");
    const auto y = readRealArgument(arguments, "y");
    const auto scaleFactor = readRealArgument(arguments, "scaleFactor");
    if (!x || !y || !scaleFactor)
        return reply(false);
    return reply(methods.moveWindowNA(*x, *y, *scaleFactor));
}

MethodReply startEdgeMonitor(const ChannelValue &arguments, WindowChannelMethods &methods)
{
    const EdgeMonitorSettings defaults;
    EdgeMonitorSettings settings;
    settings.onRight = readBoolArgument(arguments, "onRight", defaults.onRight);
    settings.threshold = readIntArgument(arguments, "threshold", defaults.threshold);
    settings.dwellMs = readIntArgument(arguments, "dwellMs", defaults.dwellMs);
    settings.cooldownMs = readIntArgument(arguments, "cooldownMs", defaults.cooldownMs);
    return reply(methods.startEdgeMonitor(settings));
}

const MethodEntry kMethods[] = {
    {"centerWindow", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.centerWindow()); }},
    {"getDwmBounds", getDwmBounds},
    {"isDarkTaskbar", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.isDarkTaskbar()); }},
    {"moveWindowNA", moveWindowNA},
    {"isHighContrast", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.isHighContrast()); }},
    {"setDmwBorderColor",
     [](const ChannelValue &a, WindowChannelMethods &m) {
         return reply(m.setDmwBorderColor(readIntArgument(a, "color", 0)));
     }},
    {"showActivate", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.showActivate()); }},
    {"terminateApp", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.terminateApp()); }},
    {"startEdgeMonitor", startEdgeMonitor},
    {"stopEdgeMonitor", [](const ChannelValue &, WindowChannelMethods &m) { return reply(m.stopEdgeMonitor()); }},
};

} // namespace

MethodReply handleWindowMethodCall(const MethodCall &call, WindowChannelMethods &methods)
{
    for (const auto &entry : kMethods) {
        if (entry.name == call.method)
            return entry.handler(call.arguments, methods);
    }
    return MethodReply::notImplemented();
}

MethodCall edgeTriggerCall(bool onRight)
{
    return {kEdgeTriggerMethod, ChannelValue(ChannelMap{{ChannelValue("onRight"), ChannelValue(onRight)}})};
}

} // namespace runner
