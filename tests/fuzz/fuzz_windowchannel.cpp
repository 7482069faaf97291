// Fuzz entry for the window channel: the input is decoded as a method call
// and, when it decodes, handled by methods that only record, so that every
// argument reader sees whatever values the bytes hold. A decoded call must
// encode to bytes that decode to the same call, and every call gets a reply
// that encodes and decodes unchanged.

#include "common/argumentreaders.h"
#include "common/standardmethodcodec.h"
#include "common/windowmethodcall.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace runner;

namespace {

class RecordingMethods final : public WindowChannelMethods {
public:
    bool centerWindow() override { return true; }
    std::int32_t getDwmBounds() override { return 0; }
    bool isDarkTaskbar() override { return false; }
    bool moveWindowNA(double x, double y, double scaleFactor) override
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(scaleFactor);
    }
    bool isHighContrast() override { return false; }
    bool setDmwBorderColor(std::int32_t) override { return true; }
    bool showActivate() override { return true; }
    bool terminateApp() override { return true; }
    bool startEdgeMonitor(const EdgeMonitorSettings &) override { return true; }
    bool stopEdgeMonitor() override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const StandardMethodCodec::Bytes bytes(data, data + size);
    if (const auto value = StandardMethodCodec::decodeValue(bytes)) {
        for (const char *key : { "x", "y", "color", "onRight", "scaleFactor", "" }) {
            readBoolArgument(*value, key, false);
            readIntArgument(*value, key, 0);
            readRealArgument(*value, key);
        }
    }
    const auto call = StandardMethodCodec::decodeMethodCall(bytes);
    if (!call)
        return 0;
    const auto again = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(*call));
    // NaN never equals itself: compare the encodings instead of the values.
    if (!again || StandardMethodCodec::encodeMethodCall(*again) != StandardMethodCodec::encodeMethodCall(*call))
        std::abort();
    RecordingMethods methods;
    const MethodReply reply = handleWindowMethodCall(*call, methods);
    const auto decodedReply = StandardMethodCodec::decodeReply(StandardMethodCodec::encodeReply(reply));
    if (!decodedReply || !(*decodedReply == reply))
        std::abort();
    return 0;
}
