// The screen-edge monitor under Wine, through a real low-level mouse hook: the test moves the pointer with
// SendInput from another thread while this thread runs the message loop that the hook, the dwell timer and
// the trigger message arrive through.
#include "messagepump.h"
#include "panelwindow.h"
#include "testengine.h"
#include "wincheck.h"
#include "win32edgemonitor.h"

#include <windows.h>

#include <memory>

using namespace runner;

namespace {

// As the app starts the monitor.
constexpr std::int32_t kThreshold = 1;
constexpr std::int32_t kDwellMs = 200;
constexpr std::int32_t kCooldownMs = 800;
constexpr unsigned kTriggerTimeout = 3000;
// Long enough for a dwell to complete, had the monitor been going to fire.
constexpr unsigned kQuietTime = kDwellMs * 2;
constexpr int kAbsoluteRange = 65536;

void movePointer(int x, int y)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Rounded up, so that scaling back to pixels lands on the pixel asked for.
    input.mi.dx = LONG((std::int64_t(x) * kAbsoluteRange + width - 1) / width);
    input.mi.dy = LONG((std::int64_t(y) * kAbsoluteRange + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Under Wine SendInput feeds the hooks but leaves the X pointer, from which the cursor position is read back
    // later; SetCursorPos moves the pointer but feeds no hook. Both, in this order, do what a real mouse does.
    SetCursorPos(x, y);
    messagepump::runWhilePumping([&] { SendInput(1, &input, sizeof(input)); });
}

std::size_t triggers(const TestEngine &engine)
{
    std::size_t count = 0;
    for (const auto &call : engine.appCalls())
        count += call.method == "edgeTrigger";
    return count;
}

ChannelValue startArguments(bool onRight)
{
    ChannelMap map;
    map.emplace_back(ChannelValue("onRight"), ChannelValue(onRight));
    map.emplace_back(ChannelValue("threshold"), ChannelValue(kThreshold));
    map.emplace_back(ChannelValue("dwellMs"), ChannelValue(kDwellMs));
    map.emplace_back(ChannelValue("cooldownMs"), ChannelValue(kCooldownMs));
    return ChannelValue(std::move(map));
}

void firesOncePerDwell(TestEngine &engine)
{
    wincheck::section("right edge fires once per dwell");
    const int right = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int middle = GetSystemMetrics(SM_CYSCREEN) / 2;
    movePointer(right - 200, middle);
    const auto reply = engine.callWindowMethod("startEdgeMonitor", startArguments(true));
    CHECK(reply && reply->value == ChannelValue(true));

    movePointer(right, middle);
    POINT cursor{};
    GetCursorPos(&cursor);
    CHECK_EQ(cursor.x, right);
    const DWORD entered = GetTickCount();
    CHECK(messagepump::pumpUntil([&] { return triggers(engine) == 1; }, kTriggerTimeout));
    CHECK(GetTickCount() - entered >= DWORD(kDwellMs) - 20);
    if (!engine.appCalls().empty())
        CHECK(engine.appCalls().back().arguments.find("onRight")
              && *engine.appCalls().back().arguments.find("onRight") == ChannelValue(true));

    // Resting and moving inside the band, or in the hysteresis band and back, does not fire again.
    movePointer(right - 1, middle + 40);
    messagepump::pumpFor(kQuietTime);
    movePointer(right - 4, middle + 40);
    movePointer(right, middle + 40);
    messagepump::pumpFor(kQuietTime);
    CHECK_EQ(triggers(engine), std::size_t(1));

    // Clearly away re-arms; after the cool-down the next dwell fires.
    movePointer(right - 100, middle);
    messagepump::pumpFor(kCooldownMs);
    movePointer(right, middle);
    CHECK(messagepump::pumpUntil([&] { return triggers(engine) == 2; }, kTriggerTimeout));
    messagepump::pumpFor(kQuietTime);
    CHECK_EQ(triggers(engine), std::size_t(2));
}

void leftEdgeAndStop(TestEngine &engine)
{
    wincheck::section("left edge, then stopped");
    const int middle = GetSystemMetrics(SM_CYSCREEN) / 2;
    movePointer(300, middle);
    engine.callWindowMethod("startEdgeMonitor", startArguments(false));
    const std::size_t before = triggers(engine);
    movePointer(0, middle);
    CHECK(messagepump::pumpUntil([&] { return triggers(engine) == before + 1; }, kTriggerTimeout));
    if (triggers(engine) == before + 1)
        CHECK(*engine.appCalls().back().arguments.find("onRight") == ChannelValue(false));

    const auto reply = engine.callWindowMethod("stopEdgeMonitor");
    CHECK(reply && reply->value == ChannelValue(true));
    CHECK(Win32EdgeMonitor::instance().mouseHook() == nullptr);
    movePointer(300, middle);
    movePointer(0, middle);
    messagepump::pumpFor(kQuietTime);
    CHECK_EQ(triggers(engine), before + 1);
}

void cornerBands(TestEngine &engine)
{
    wincheck::section("top band");
    const int right = GetSystemMetrics(SM_CXSCREEN) - 1;
    movePointer(right - 200, 300);
    engine.callWindowMethod("startEdgeMonitor", startArguments(true));
    const std::size_t before = triggers(engine);
    movePointer(right, 10);
    messagepump::pumpFor(kQuietTime);
    CHECK_EQ(triggers(engine), before);
    engine.callWindowMethod("stopEdgeMonitor");
}

} // namespace

int main()
{
    auto panel = std::make_unique<PanelWindow>(makeEngineProject(L"data"), TestEngine::factory());
    CHECK(panel->create(L"Brindlewick", {10, 10}, {500, 600}));
    TestEngine *engine = TestEngine::current();
    CHECK(engine != nullptr);
    if (!engine)
        return wincheck::finish();
    firesOncePerDwell(*engine);
    leftEdgeAndStop(*engine);
    cornerBands(*engine);
    panel.reset();
    return wincheck::finish();
}
