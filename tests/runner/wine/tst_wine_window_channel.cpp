// The window channel under Wine, called the way the app calls it: encoded calls on the engine's messenger and
// the decoded replies, for each method where Wine implements the system call behind it.
#include "messagepump.h"
#include "panelwindow.h"
#include "testengine.h"
#include "wincheck.h"
#include "win32edgemonitor.h"

#include "common/standardmethodcodec.h"
#include "common/windowgeometry.h"

#include <dwmapi.h>
#include <windows.h>

#include <limits>
#include <memory>

using namespace runner;

namespace {

constexpr const wchar_t *kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr DWORD kExtendedFrameBounds = 9;

// Entries keep the order given, and a repeated key is not looked for.
ChannelValue map(std::initializer_list<std::pair<const char *, ChannelValue>> entries)
{
    ChannelMap result;
    for (const auto &[key, value] : entries)
        result.emplace_back(ChannelValue(key), value);
    return ChannelValue(std::move(result));
}

const MethodReply kTrue = MethodReply::success(ChannelValue(true));
const MethodReply kFalse = MethodReply::success(ChannelValue(false));

// Compares the whole reply, its kind as well as its value. A call that brings no reply gives
// false, so it counts as a failed check and the empty optional is not read.
bool replied(TestEngine &engine, const std::string &method, const MethodReply &expected, const ChannelValue &args = {})
{
    const auto reply = engine.callWindowMethod(method, args);
    return reply && *reply == expected;
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void centerWindow(HWND window, TestEngine &engine)
{
    wincheck::section("centerWindow");
    // The window starts off centre with a known size; the 400 and 700 in the checks below must
    // match it.
    SetWindowPos(window, nullptr, 3, 4, 400, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    CHECK(replied(engine, "centerWindow", kTrue));
    const RECT rect = windowRect(window);
    // With a work area from 0 to 1920 the left edge is (0 + 1920 - 400) / 2 = 760. Adding both
    // edges keeps this right when the area does not start at 0, as with a taskbar on the left.
    CHECK_EQ(rect.left, (workArea.left + workArea.right - 400) / 2);
    CHECK_EQ(rect.top, (workArea.top + workArea.bottom - 700) / 2);
    CHECK_EQ(rect.right - rect.left, 400);
    CHECK_EQ(rect.bottom - rect.top, 700);
}

void moveWindowNA(HWND window, TestEngine &engine)
{
    wincheck::section("moveWindowNA");
    // The scale comes before the truncation: cutting 100.7 and -20.9 first would end at 150 and
    // -30.
    CHECK(replied(engine, "moveWindowNA", kTrue, map({{"x", 100.7}, {"y", -20.9}, {"scaleFactor", 1.5}})));
    RECT rect = windowRect(window);
    // 151.05 and -31.35, truncated toward zero.
    CHECK_EQ(rect.left, 151);
    CHECK_EQ(rect.top, -31);
    // First y is missing, then it is an integer where a double is wanted. Both calls are refused.
    CHECK(replied(engine, "moveWindowNA", kFalse, map({{"x", 5.0}, {"scaleFactor", 1.0}})));
    CHECK(replied(engine, "moveWindowNA", kFalse, map({{"x", 5.0}, {"y", std::int32_t(5)}, {"scaleFactor", 1.0}})));
    // A refused call must not move the window halfway: taking x alone would have put the left edge
    // at 5.
    rect = windowRect(window);
    CHECK_EQ(rect.left, 151);
    CHECK_EQ(rect.top, -31);
}

void getDwmBounds(HWND window, TestEngine &engine)
{
    wincheck::section("getDwmBounds");
    const auto reply = engine.callWindowMethod("getDwmBounds");
    CHECK(reply && reply->kind == MethodReply::Kind::Success);
    // Stays null when there is no reply, so the checks below test it before reading.
    const std::int32_t *packed = reply ? reply->value.get<std::int32_t>() : nullptr;
    CHECK(packed != nullptr);
    RECT frame{};
    // The test puts the same question to the system, so the expected value follows what this Wine
    // can do.
    if (FAILED(DwmGetWindowAttribute(window, kExtendedFrameBounds, &frame, sizeof(frame)))) {
        // Where the frame bounds cannot be read there are no insets.
        CHECK(packed && *packed == 0);
    } else {
        const RECT bounds = windowRect(window);
        CHECK(packed
              && *packed
                     == geometry::packFrameInsets({bounds.left, bounds.top, bounds.right, bounds.bottom},
                                                  {frame.left, frame.top, frame.right, frame.bottom}));
    }
}

void isDarkTaskbar(TestEngine &engine)
{
    wincheck::section("isDarkTaskbar");
    // A value left in the registry by an earlier run would decide the first check. With no value
    // the taskbar counts as not dark.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme");
    CHECK(replied(engine, "isDarkTaskbar", kFalse));
    // The value tells whether the theme is light, so 0 must give true and 1 false.
    const DWORD dark = 0;
    const DWORD light = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme", REG_DWORD, &dark, sizeof(dark));
    CHECK(replied(engine, "isDarkTaskbar", kTrue));
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme", REG_DWORD, &light, sizeof(light));
    CHECK(replied(engine, "isDarkTaskbar", kFalse));
    // Text "0" has the wrong registry type and must not pass for the number 0, which would mean
    // dark.
    const wchar_t text[] = L"0";
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme", REG_SZ, text, sizeof(text));
    CHECK(replied(engine, "isDarkTaskbar", kFalse));
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme");
}

void appearance(HWND window, TestEngine &engine)
{
    wincheck::section("isHighContrast and setDmwBorderColor");
    CHECK(replied(engine, "isHighContrast", kFalse));
    // The reply follows what the system answers; Wine may not implement the border colour.
    const COLORREF dark = 6381921;
    // Setting the colour directly first shows whether the system takes it; the channel call with
    // the same colour must then report the same outcome.
    const bool accepted = SUCCEEDED(DwmSetWindowAttribute(window, 34, &dark, sizeof(dark)));
    CHECK(replied(engine, "setDmwBorderColor", MethodReply::success(ChannelValue(accepted)),
                  map({{"color", std::int32_t(6381921)}})));
}

void showActivate(HWND window, TestEngine &engine)
{
    wincheck::section("showActivate");
    // The earlier steps must leave the window hidden, or the visibility check after the call would
    // prove nothing.
    CHECK(!IsWindowVisible(window));
    CHECK(replied(engine, "showActivate", kTrue));
    CHECK(IsWindowVisible(window));
    CHECK(GetForegroundWindow() == window);
}

void edgeMonitorSwitch(HWND window, TestEngine &engine)
{
    wincheck::section("startEdgeMonitor and stopEdgeMonitor");
    Win32EdgeMonitor &monitor = Win32EdgeMonitor::instance();
    // Stopping is no error when nothing has been started.
    CHECK(replied(engine, "stopEdgeMonitor", kTrue));
    CHECK(replied(engine, "startEdgeMonitor", kTrue));
    // Kept to show that a second start leaves the installed hook in place and changes just the
    // settings.
    const HHOOK hook = monitor.mouseHook();
    CHECK(hook != nullptr);
    CHECK(monitor.state().settings == EdgeMonitorSettings{});
    CHECK(monitor.state().targetWindow == reinterpret_cast<std::uintptr_t>(window));

    // One more than the largest 32-bit value, 2147483648, so it travels as a 64-bit integer. The
    // threshold is expected to be held at 2147483647; 200 is taken as given, while the fractional
    // 2.5 is not and the cooldown reads 800.
    const auto huge = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    CHECK(replied(engine, "startEdgeMonitor", kTrue,
                  map({{"onRight", false}, {"threshold", huge}, {"dwellMs", std::int32_t(200)}, {"cooldownMs", 2.5}})));
    CHECK(monitor.mouseHook() == hook);
    CHECK(monitor.state().settings == (EdgeMonitorSettings{false, std::numeric_limits<std::int32_t>::max(), 200, 800}));

    CHECK(replied(engine, "stopEdgeMonitor", kTrue));
    // A stop gives up both the hook and the target window, and a repeated stop still succeeds.
    CHECK(monitor.mouseHook() == nullptr);
    CHECK(monitor.state().targetWindow == 0);
    CHECK(replied(engine, "stopEdgeMonitor", kTrue));
}

void notImplemented(TestEngine &engine)
{
    wincheck::section("names not in the table");
    const MethodReply none = MethodReply::notImplemented();
    // Names match by exact spelling and case. The border colour method is known as
    // setDmwBorderColor, so the other spelling is as unknown as any invented name.
    CHECK(replied(engine, "CenterWindow", none));
    CHECK(replied(engine, "setDwmBorderColor", none));
    CHECK(replied(engine, "minimize", none));
    // Bytes that are no valid call still get a reply, one of length zero, which differs from
    // getting none.
    const auto garbage = engine.sendRaw({0x63, 0x01});
    CHECK(garbage && garbage->empty());
}

// Must run last, as it destroys the window and then the panel; the caller's pointer is taken by
// reference so that it can be reset here.
void terminateApp(std::unique_ptr<PanelWindow> &panel, TestEngine &engine)
{
    wincheck::section("terminateApp and the methods without a window");
    HWND window = panel->getHandle();
    // With this set, closing the window also posts WM_QUIT, which the PeekMessageW below looks for
    // and takes off the queue.
    panel->setQuitOnClose(true);
    CHECK(replied(engine, "terminateApp", kTrue));
    CHECK(!IsWindow(window));
    MSG quit{};
    CHECK(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The engine that delivered the call outlives it; without a window each method gives its failure value.
    CHECK(TestEngine::current() == &engine);
    CHECK(replied(engine, "centerWindow", kFalse));
    // The failure value keeps the method's own type: the integer 0 here, not false.
    CHECK(replied(engine, "getDwmBounds", MethodReply::success(ChannelValue(std::int32_t(0)))));
    CHECK(replied(engine, "moveWindowNA", kFalse, map({{"x", 1.0}, {"y", 1.0}, {"scaleFactor", 1.0}})));
    CHECK(replied(engine, "setDmwBorderColor", kFalse));
    CHECK(replied(engine, "showActivate", kFalse));
    CHECK(replied(engine, "terminateApp", kFalse));
    CHECK(replied(engine, "isHighContrast", kFalse));
    // The engine goes away with the panel, so the engine reference must not be used after this.
    panel.reset();
    CHECK(TestEngine::current() == nullptr);
}

} // namespace

// The steps share one window and their order counts: showActivate() needs it still hidden, and
// terminateApp() leaves none.
int main()
{
    auto panel = std::make_unique<PanelWindow>(makeEngineProject(L"data"), TestEngine::factory());
    CHECK(panel->create(L"Brindlewick", {10, 10}, {500, 600}));
    HWND window = panel->getHandle();
    TestEngine *engine = TestEngine::current();
    CHECK(window != nullptr && engine != nullptr);
    // The failed check above is already counted, so finish() returns 1; going on would dereference
    // a null engine.
    if (!window || !engine)
        return wincheck::finish();

    centerWindow(window, *engine);
    moveWindowNA(window, *engine);
    getDwmBounds(window, *engine);
    isDarkTaskbar(*engine);
    appearance(window, *engine);
    showActivate(window, *engine);
    edgeMonitorSwitch(window, *engine);
    notImplemented(*engine);
    terminateApp(panel, *engine);
    return wincheck::finish();
}
