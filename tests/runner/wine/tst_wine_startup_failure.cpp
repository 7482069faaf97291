// A start-up that fails under Wine, across processes: the runner program shows the error window with the
// problem and the file's path, keeps the single-instance place while it shows (a second start hands over and
// brings the error forward), and once it is closed ends with 1 and leaves the place free for the next start.
// The same when the engine itself does not start.
#include "hostprocess.h"
#include "startupfailurebox.h"
#include "testengine.h"
#include "wincheck.h"

#include <windows.h>

#include <string>
#include <vector>

using namespace runner;
using hostprocess::exitCode;
using hostprocess::runningWindow;
using hostprocess::waitFor;

namespace {

constexpr const wchar_t *kTitle = L"Brindlewick could not start";
constexpr const wchar_t *kLibrary = L"C:\\users\\tester\\Brindlewick\\brindle_wick.db";
constexpr DWORD kSettle = 300;

const hostprocess::EngineLog *g_log = nullptr;

struct BoxCount {
    int count = 0;
    HWND last = nullptr;
};

BOOL CALLBACK countBox(HWND window, LPARAM parameter)
{
    wchar_t className[16] = {};
    wchar_t title[64] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, title, 64);
    if (std::wstring(className) == L"#32770" && std::wstring(title) == kTitle && IsWindowVisible(window)) {
        auto *boxes = reinterpret_cast<BoxCount *>(parameter);
        ++boxes->count;
        boxes->last = window;
    }
    return TRUE;
}

BoxCount errorWindows()
{
    BoxCount boxes;
    EnumWindows(countBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

BOOL CALLBACK collectText(HWND window, LPARAM parameter)
{
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    *reinterpret_cast<std::wstring *>(parameter) += text + L"\n";
    return TRUE;
}

std::wstring textOf(HWND box)
{
    std::wstring text;
    EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&text));
    return text;
}

bool contains(const std::wstring &text, const std::wstring &part) { return text.find(part) != std::wstring::npos; }

bool running(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// Starts the runner and waits for its error window; null when none came.
HWND startUntilTheError(HANDLE &process)
{
    process = hostprocess::start(L"");
    CHECK(process != nullptr);
    CHECK(waitFor([] { return errorWindows().count == 1; }));
    return errorWindows().last;
}

void closeWith(HWND box, HANDLE process, DWORD expected)
{
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    CHECK(exitCode(process) == expected);
    CHECK(runningWindow() == nullptr);
    CHECK_EQ(errorWindows().count, 0);
}

void texts()
{
    wincheck::section("texts");
    StartupFailureReport report = TestEngine::failureReport(kLibrary);
    const std::wstring text = startupFailureText(report);
    CHECK(text.rfind(report.problem, 0) == 0);
    CHECK(contains(text, L"\n\n" + report.advice + L"\n\n" + report.details));
    // Named in the problem already: not twice.
    CHECK(text.find(kLibrary) == text.rfind(kLibrary));
    report.problem = L"The library could not be opened.";
    CHECK(contains(startupFailureText(report), L"opened.\n\n" + std::wstring(kLibrary) + L"\n\n"));

    const StartupFailureReport engine = engineStartFailure(makeEngineProject(L"data"));
    CHECK(engine.title == kTitle);
    CHECK(engine.path.size() > std::wstring(L"data\\app.so").size());
    CHECK(engine.path.rfind(L"data\\app.so") == engine.path.size() - std::wstring(L"data\\app.so").size());
    CHECK(contains(engine.problem, engine.path));
}

void failingApp()
{
    wincheck::section("the app's start-up fails");
    SetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_FAIL", kLibrary);
    HANDLE first = nullptr;
    HWND box = startUntilTheError(first);
    if (!box)
        return;
    CHECK_EQ(g_log->count("startup failed"), std::size_t(1));
    const std::wstring text = textOf(box);
    CHECK(contains(text, L"The file " + std::wstring(kLibrary) + L" is not a Brindlewick library."));
    CHECK(contains(text, L"Move the file elsewhere"));
    CHECK(contains(text, L"not an SQLite database"));
    // The process waits for the user, its hidden panel holding the single-instance place.
    CHECK(running(first));
    CHECK(runningWindow() != nullptr && !IsWindowVisible(runningWindow()));

    wincheck::section("a second start while the error shows");
    CHECK(exitCode(hostprocess::start(L"brindlewick://open/x")) == DWORD(0));
    Sleep(kSettle);
    CHECK_EQ(errorWindows().count, 1);
    CHECK(!IsWindowVisible(runningWindow()));
    // Neither the show request nor the link reach the app that failed.
    CHECK_EQ(g_log->count("show"), std::size_t(0));
    CHECK_EQ(g_log->countPrefix("link "), std::size_t(0));
    CHECK(running(first));

    wincheck::section("closing the error");
    closeWith(box, first, 1);

    wincheck::section("the next start shows the error itself");
    g_log->clear();
    HANDLE next = nullptr;
    box = startUntilTheError(next);
    CHECK_EQ(g_log->count("startup failed"), std::size_t(1));
    if (box)
        closeWith(box, next, 1);
    SetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_FAIL", nullptr);
}

void engineDoesNotStart()
{
    wincheck::section("the engine does not start");
    SetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_NONE", L"1");
    HANDLE first = nullptr;
    HWND box = startUntilTheError(first);
    SetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_NONE", nullptr);
    if (!box)
        return;
    const std::wstring text = textOf(box);
    CHECK(contains(text, L"The app could not be loaded from "));
    CHECK(contains(text, L"data\\app.so."));
    CHECK(running(first));
    // A second start meanwhile finds the first one and ends.
    CHECK(exitCode(hostprocess::start(L"")) == DWORD(0));
    Sleep(kSettle);
    CHECK_EQ(errorWindows().count, 1);
    closeWith(box, first, 1);
}

void anOrdinaryStartAfterwards()
{
    wincheck::section("an ordinary start afterwards");
    g_log->clear();
    HANDLE first = hostprocess::start(L"");
    CHECK(waitFor([] { return runningWindow() != nullptr; }));
    CHECK(exitCode(hostprocess::start(L"bwtest:terminate")) == DWORD(0));
    CHECK(exitCode(first) == DWORD(0));
    CHECK_EQ(g_log->count("startup failed"), std::size_t(0));
    CHECK_EQ(errorWindows().count, 0);
}

} // namespace

int main()
{
    const hostprocess::EngineLog log(L"brindlewick-startup-failure.log");
    g_log = &log;
    texts();
    failingApp();
    engineDoesNotStart();
    anOrdinaryStartAfterwards();
    return wincheck::finish();
}
