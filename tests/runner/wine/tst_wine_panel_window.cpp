// The panel window under Wine: window class and styles, creation geometry at 96 dpi, the frameless hit test,
// the hosted view, the private messages and their checks, and what destruction releases.
#include "linkforwarding.h"
#include "messagepump.h"
#include "panelmessages.h"
#include "panelwindow.h"
#include "testengine.h"
#include "wincheck.h"
#include "win32edgemonitor.h"

#include <windows.h>

#include <memory>

using namespace runner;

namespace {

// Upper bound in milliseconds for things that must happen. The shorter kSettle is spent in full
// after them, to give an unwanted extra event the time to show up.
constexpr unsigned kPumpTimeout = 2000;
constexpr unsigned kSettle = 100;

EngineFactory countingFactory(bool createView = true)
{
    // The flag is captured by value because the returned factory is called after this function has
    // ended; a reference to the parameter would dangle by then.
    return [createView](const EngineProject &project, int width, int height) -> std::unique_ptr<Engine> {
        TestEngine::Options options;
        options.createView = createView;
        return std::make_unique<TestEngine>(project, width, height, options);
    };
}

// WM_NCHITTEST takes screen coordinates packed in 16-bit halves, so the client point is converted
// first. With the window at (10, 10) and its rim of one pixel, client (1, 300) is sent as (12,
// 311).
LRESULT hitTestAt(HWND window, int clientX, int clientY)
{
    POINT point{clientX, clientY};
    ClientToScreen(window, &point);
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
}

LRESULT sendLink(HWND window, ULONG_PTR tag, const std::string &data)
{
    // The size leaves out the terminating null, so the window gets exactly the bytes of the
    // string. SendMessageW returns only once the message is handled, which keeps this local record
    // and the borrowed buffer valid throughout.
    COPYDATASTRUCT record{tag, DWORD(data.size()), const_cast<char *>(data.data())};
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

void classAndStyles(HWND window)
{
    wincheck::section("window class and styles");
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    CHECK(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));
    CHECK_EQ(info.style, UINT(CS_HREDRAW | CS_VREDRAW));
    CHECK(info.lpfnWndProc == Win32Window::wndProc);
    CHECK_EQ(info.cbClsExtra, 0);
    CHECK_EQ(info.cbWndExtra, 0);
    CHECK(info.hCursor != nullptr);
    CHECK(info.hbrBackground == nullptr);
    CHECK(info.lpszMenuName == nullptr);

    const auto style = DWORD(GetWindowLongW(window, GWL_STYLE));
    const auto extended = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
    // All four bits are masked so that the absent ones are tested too. WS_CAPTION is itself two
    // bits, WS_BORDER and WS_DLGFRAME, and the comparison fails if either of them is set.
    CHECK_EQ(style & (WS_POPUP | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU), DWORD(WS_POPUP | WS_THICKFRAME));
    CHECK(!IsWindowVisible(window));
    CHECK_EQ(extended & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_APPWINDOW),
             DWORD(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    BYTE alpha = 0;
    DWORD flags = 0;
    // On a layered window this call succeeds only after SetLayeredWindowAttributes was used, so it
    // also proves that the opacity was set and not just the style bit.
    CHECK(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    CHECK_EQ(int(alpha), 255);
    CHECK_EQ(flags, DWORD(LWA_ALPHA));
    // The class is the single-instance key that a second start looks for.
    CHECK(FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr) == window);
}

void geometryAt96Dpi(HWND window, TestEngine &engine)
{
    wincheck::section("creation geometry at 96 dpi");
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The pixel numbers below hold only at this density; a different one should show up here as
    // the cause of the later mismatches.
    CHECK_EQ(dpi, 96);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    CHECK_EQ(bounds.left, 10);
    CHECK_EQ(bounds.top, 10);
    CHECK_EQ(bounds.right - bounds.left, 500);
    CHECK_EQ(bounds.bottom - bounds.top, 600);
    // Everything but a rim of one pixel is client area.
    RECT client{};
    GetClientRect(window, &client);
    // 500 less one pixel on either side is 498, and 600 becomes 598. The engine must have been
    // given this client size, not the outer one.
    CHECK_EQ(client.right, 498);
    CHECK_EQ(client.bottom, 598);
    CHECK_EQ(engine.width(), 498);
    CHECK_EQ(engine.height(), 598);
    CHECK_EQ(engine.pluginRegistrations(), 1);
    CHECK(GetParent(engine.viewWindow()) == window);
    RECT view{};
    GetWindowRect(engine.viewWindow(), &view);
    CHECK_EQ(view.right - view.left, 498);
    CHECK_EQ(view.bottom - view.top, 598);
}

void hitTest(HWND window)
{
    wincheck::section("hit test");
    RECT client{};
    GetClientRect(window, &client);
    // Near a corner two edges are in reach, and the corner code must win over either side. The far
    // points use client.right - 2, which is 496 at a width of 498, one pixel inside the last
    // column.
    CHECK_EQ(hitTestAt(window, 1, 300), LRESULT(HTLEFT));
    CHECK_EQ(hitTestAt(window, 1, 1), LRESULT(HTTOPLEFT));
    CHECK_EQ(hitTestAt(window, client.right - 2, 1), LRESULT(HTTOPRIGHT));
    CHECK_EQ(hitTestAt(window, 1, client.bottom - 2), LRESULT(HTBOTTOMLEFT));
    CHECK_EQ(hitTestAt(window, client.right - 2, client.bottom - 2), LRESULT(HTBOTTOMRIGHT));
    CHECK_EQ(hitTestAt(window, client.right - 2, 300), LRESULT(HTRIGHT));
    CHECK_EQ(hitTestAt(window, 200, 1), LRESULT(HTTOP));
    CHECK_EQ(hitTestAt(window, 200, client.bottom - 2), LRESULT(HTBOTTOM));
    CHECK_EQ(hitTestAt(window, 200, 300), LRESULT(HTCLIENT));
}

void resizeMovesTheView(HWND window, TestEngine &engine)
{
    wincheck::section("resizing resizes the view");
    // SWP_NOMOVE makes the zero position ignored. The window belongs to this thread, so its size
    // messages are handled before the call returns and the view can be measured without pumping.
    SetWindowPos(window, nullptr, 0, 0, 420, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    RECT view{};
    GetWindowRect(engine.viewWindow(), &view);
    CHECK_EQ(view.right - view.left, client.right);
    CHECK_EQ(view.bottom - view.top, client.bottom);
}

void panelCommands(HWND window, TestEngine &engine)
{
    wincheck::section("panel commands");
    // Hidden: the runner leaves the window hidden and reports a show notification for the app.
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 0);
    // The engine counts show events from its creation, so no earlier section may cause one.
    CHECK(messagepump::pumpUntil([&] { return engine.showEvents() == 1; }, kPumpTimeout));
    CHECK(!IsWindowVisible(window));

    // Forms the runner does not define change nothing; PANEL_CLOSE from the queue could come from anyone.
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 5);
    PostMessageW(window, WM_PANEL_COMMAND, 2, 0);
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_CLOSE, 0);
    // Posted messages are handled in order, so this valid command marks the end of the three
    // before it. Had one of them counted as a show, the total would pass 2 during the settling
    // time.
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 0);
    CHECK(messagepump::pumpUntil([&] { return engine.showEvents() == 2; }, kPumpTimeout));
    messagepump::pumpFor(kSettle);
    CHECK_EQ(engine.showEvents(), 2);
    CHECK(IsWindow(window));

    // Visible: brought to the front, no show notification.
    const auto shown = engine.callWindowMethod("showActivate");
    CHECK(shown && shown->value == ChannelValue(true));
    CHECK(IsWindowVisible(window));
    messagepump::pumpFor(kSettle);
    // Taken after the window is visible and settled, so that only the effect of the next command
    // is compared.
    const int showEvents = engine.showEvents();
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 0);
    messagepump::pumpFor(kSettle);
    CHECK_EQ(engine.showEvents(), showEvents);
    CHECK(IsWindowVisible(window));
    CHECK(GetForegroundWindow() == window);
}

void linkHandOver(HWND window, TestEngine &engine)
{
    wincheck::section("link hand-over");
    CHECK_EQ(sendLink(window, kForwardedLinkTag, "brindlewick://open/x"), LRESULT(TRUE));
    CHECK_EQ(sendLink(window, kForwardedLinkTag, "C:\\notes.txt"), LRESULT(FALSE));
    // The explicit length of 17 keeps the embedded null and the letter after it; built from the
    // literal alone, the string would end at the null.
    CHECK_EQ(sendLink(window, kForwardedLinkTag, std::string("brindlewick://a\0b", 17)), LRESULT(FALSE));
    CHECK_EQ(sendLink(window, kForwardedLinkTag, ""), LRESULT(FALSE));
    // The prefix adds 12 bytes to a filling that already has the maximum length, so this link is
    // 12 bytes too long.
    CHECK_EQ(sendLink(window, kForwardedLinkTag, "brindlewick:" + std::string(kMaxForwardedLinkBytes, 'x')),
             LRESULT(FALSE));
    CHECK_EQ(sendLink(window, 0x1234, "brindlewick://open/y"), LRESULT(FALSE));
    CHECK_EQ(engine.links().size(), std::size_t(1));
    CHECK(!engine.links().empty() && engine.links().front() == "brindlewick://open/x");
}

void edgeTriggerMessage(HWND window, TestEngine &engine)
{
    wincheck::section("edge trigger message");
    const ChannelMap left{{ChannelValue("onRight"), ChannelValue(false)}};
    engine.callWindowMethod("startEdgeMonitor", ChannelValue(left));
    // The monitor was started for the left edge, so the message with 1 must be dropped and only
    // the one with 0 reaches the app, as onRight false.
    PostMessageW(window, WM_EDGE_TRIGGER, 1, 0);
    PostMessageW(window, WM_EDGE_TRIGGER, 0, 0);
    CHECK(messagepump::pumpUntil([&] { return !engine.appCalls().empty(); }, kPumpTimeout));
    messagepump::pumpFor(kSettle);
    CHECK_EQ(engine.appCalls().size(), std::size_t(1));
    if (!engine.appCalls().empty()) {
        CHECK_EQ(engine.appCalls().front().method, std::string("edgeTrigger"));
        CHECK(engine.appCalls().front().arguments == ChannelValue(left));
    }
}

// Takes the owning pointer by reference because the panel is destroyed midway, between the two
// class lookups.
void closeFromRunner(std::unique_ptr<PanelWindow> &panel)
{
    wincheck::section("closing from the runner");
    HWND window = panel->getHandle();
    // Relies on the monitor that edgeTriggerMessage left running; without it the check for a
    // released hook further down would prove nothing.
    CHECK(Win32EdgeMonitor::instance().mouseHook() != nullptr);
    panel->closeFromRunner();
    CHECK(!IsWindow(window));
    CHECK(panel->getHandle() == nullptr);
    CHECK(TestEngine::current() == nullptr);
    // The edge monitor goes with the window.
    CHECK(Win32EdgeMonitor::instance().mouseHook() == nullptr);
    CHECK(Win32EdgeMonitor::instance().state().targetWindow == 0);
    // The class stays while a window object lives, and goes with the last one.
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    CHECK(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));
    panel.reset();
    CHECK(!GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));
}

void creationFailures()
{
    wincheck::section("creation failures");
    {
        // Two ways to fail: an engine made with createView off, and below a factory that returns
        // no engine. Either way create must report false.
        PanelWindow panel(makeEngineProject(L"data"), countingFactory(false));
        CHECK(!panel.create(L"Brindlewick", {10, 10}, {500, 600}));
    }
    {
        PanelWindow panel(makeEngineProject(L"data"),
                          [](const EngineProject &, int, int) { return std::unique_ptr<Engine>(); });
        CHECK(!panel.create(L"Brindlewick", {10, 10}, {500, 600}));
    }
}

} // namespace

// The sections share one window and engine, so their order matters: geometry is measured before
// the resize, and closing comes after everything that uses the window or the raw engine pointer.
int main()
{
    auto panel = std::make_unique<PanelWindow>(makeEngineProject(L"data"), countingFactory());
    CHECK(panel->create(L"Brindlewick", {10, 10}, {500, 600}));
    HWND window = panel->getHandle();
    TestEngine *engine = TestEngine::current();
    CHECK(window != nullptr && engine != nullptr);
    if (!window || !engine)
        return wincheck::finish();

    classAndStyles(window);
    geometryAt96Dpi(window, *engine);
    hitTest(window);
    resizeMovesTheView(window, *engine);
    panelCommands(window, *engine);
    linkHandOver(window, *engine);
    edgeTriggerMessage(window, *engine);
    closeFromRunner(panel);
    creationFailures();
    return wincheck::finish();
}
