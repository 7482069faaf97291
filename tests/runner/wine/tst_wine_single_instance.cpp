// Single instance under Wine, across processes: the first start of the runner program (with the test engine,
// which logs what it sees to a file) keeps its window hidden; each later start hands over a single link
// argument and the show command and ends with 0; other processes' malformed messages change nothing.
#include "commandline.h"
#include "hostprocess.h"
#include "linkforwarding.h"
#include "panelmessages.h"
#include "urlprotocol.h"
#include "wincheck.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace runner;

namespace {

using hostprocess::exitCode;
using hostprocess::runningWindow;
using hostprocess::waitFor;

constexpr DWORD kSettle = 300;

// Set up in main, before any runner starts.
const hostprocess::EngineLog *g_log = nullptr;

std::vector<std::string> logLines()
{
    return g_log->lines();
}

std::size_t countLines(const std::string &line)
{
    return g_log->count(line);
}

std::size_t countPrefix(const std::string &prefix)
{
    return g_log->countPrefix(prefix);
}

// A second start must end at once with 0.
bool handsOver(const std::wstring &arguments)
{
    return exitCode(hostprocess::start(arguments)) == DWORD(0);
}

void conversions()
{
    wincheck::section("UTF-16 to UTF-8");
    CHECK_EQ(utf8FromUtf16(L"abc"), std::string("abc"));
    CHECK_EQ(utf8FromUtf16(L"\u00fc\u20ac"), std::string("\xc3\xbc\xe2\x82\xac"));
    CHECK_EQ(utf8FromUtf16(L"\U0001F600"), std::string("\xf0\x9f\x98\x80"));
    CHECK_EQ(utf8FromUtf16(L"a\xD800"), std::string());
    CHECK_EQ(utf8FromUtf16(nullptr), std::string());
    CHECK_EQ(utf8FromUtf16(L""), std::string());
}

HANDLE firstStart()
{
    wincheck::section("first start");
    CHECK(runningWindow() == nullptr);
    // An argument that is not valid UTF-16 stays in the list as an empty string.
    HANDLE first = hostprocess::start(L"-v \"\u00fcn\u00ef x\" \xD800");
    CHECK(first != nullptr);
    CHECK(waitFor([] { return runningWindow() != nullptr; }));
    CHECK(waitFor([] { return countPrefix("argument ") == 3; }));
    CHECK_EQ(countLines("project data\\assets|data\\icudtl.dat|data\\app.so"), std::size_t(1));
    CHECK_EQ(countLines("arguments 3"), std::size_t(1));
    CHECK_EQ(countLines("argument -v"), std::size_t(1));
    CHECK_EQ(countLines("argument \xc3\xbcn\xc3\xaf x"), std::size_t(1));
    CHECK_EQ(countLines("argument "), std::size_t(1));
    // The runner shows nothing itself.
    CHECK(!IsWindowVisible(runningWindow()));
    return first;
}

void secondStarts()
{
    wincheck::section("second starts");
    CHECK(handsOver(L"/startup"));
    CHECK(waitFor([] { return countLines("show") == 1; }));
    CHECK_EQ(countPrefix("link "), std::size_t(0));
    CHECK(!IsWindowVisible(runningWindow()));

    CHECK(handsOver(L"BRINDLEWICK://open/x"));
    CHECK(waitFor([] { return countLines("show") == 2; }));
    const auto lines = logLines();
    const auto link = std::find(lines.begin(), lines.end(), "link BRINDLEWICK://open/x");
    CHECK(link != lines.end());
    // The link arrives before the show command.
    CHECK(link != lines.end() && std::find(link, lines.end(), "show") != lines.end());

    CHECK(handsOver(L"C:\\notes.txt"));
    CHECK(waitFor([] { return countLines("show") == 3; }));
    CHECK(handsOver(L"brindlewick://open/x -v"));
    CHECK(waitFor([] { return countLines("show") == 4; }));
    CHECK(handsOver(L"x:"));
    CHECK(waitFor([] { return countLines("show") == 5; }));
    CHECK_EQ(countPrefix("link "), std::size_t(1));
}

void foreignMessages()
{
    wincheck::section("messages from another process");
    HWND window = runningWindow();
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_CLOSE, 0);
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 7);
    PostMessageW(window, WM_PANEL_COMMAND, 3, 0);
    PostMessageW(window, WM_EDGE_TRIGGER, 1, 1);
    const std::string bad = "C:\\Windows\\system32\\cmd.exe";
    COPYDATASTRUCT record{kForwardedLinkTag, DWORD(bad.size()), const_cast<char *>(bad.data())};
    DWORD_PTR accepted = TRUE;
    SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG, 5000, &accepted);
    CHECK_EQ(accepted, DWORD_PTR(FALSE));
    // Posted messages are handled in order: once this one is seen, the ones above were too.
    PostMessageW(window, WM_PANEL_COMMAND, PANEL_SHOW, 0);
    CHECK(waitFor([] { return countLines("show") == 6; }));
    CHECK(IsWindow(window));
    CHECK_EQ(countPrefix("link "), std::size_t(1));
    CHECK_EQ(countPrefix("edgeTrigger"), std::size_t(0));
}

void visiblePanel()
{
    wincheck::section("second start with the panel visible");
    HWND window = runningWindow();
    ShowWindow(window, SW_SHOWNA);
    CHECK(waitFor([&] { return IsWindowVisible(window) != FALSE; }));
    Sleep(kSettle);
    const std::size_t shows = countLines("show");
    CHECK(handsOver(L"brindlewick://open/y"));
    CHECK(waitFor([] { return countLines("link brindlewick://open/y") == 1; }));
    Sleep(kSettle);
    // Brought to the front by the runner itself: no show event for the app.
    CHECK_EQ(countLines("show"), shows);
    CHECK(IsWindowVisible(window));
}

void quit(HANDLE first)
{
    wincheck::section("quitting through terminateApp");
    CHECK(handsOver(L"bwtest:terminate"));
    CHECK(exitCode(first) == DWORD(0));
    CHECK_EQ(countLines("terminateApp true"), std::size_t(1));
    CHECK(runningWindow() == nullptr);
}

void linkWithoutRunningInstance()
{
    wincheck::section("link without a running instance");
    g_log->clear();
    HANDLE first = hostprocess::start(L"brindlewick://open/z");
    CHECK(waitFor([] { return runningWindow() != nullptr && countPrefix("argument ") == 1; }));
    CHECK_EQ(countLines("argument brindlewick://open/z"), std::size_t(1));
    CHECK_EQ(countPrefix("link "), std::size_t(0));
    CHECK(handsOver(L"bwtest:terminate"));
    CHECK(exitCode(first) == DWORD(0));
}

} // namespace

int main()
{
    const hostprocess::EngineLog log(L"brindlewick-single-instance.log");
    g_log = &log;

    conversions();
    HANDLE first = firstStart();
    if (!runningWindow())
        return wincheck::finish();
    secondStarts();
    foreignMessages();
    visiblePanel();
    quit(first);
    linkWithoutRunningInstance();
    return wincheck::finish();
}
