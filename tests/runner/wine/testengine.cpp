/*
 * Stands in for the app's engine: it records what the runner passes to it and can call the
 * runner's window channel as the app would. Calls from the runner come in through send(), which
 * decodes and stores them; calls to the runner go through callWindowMethod() and sendRaw() to the
 * handler set by setMessageHandler(). Events are also written to a log file if a path is given.
 * Timed work reaches the engine through g_current, and needs the thread to dispatch messages.
 */
#include "testengine.h"

#include "common/standardmethodcodec.h"
#include "common/windowmethodcall.h"

#include <cstdio>

namespace {

constexpr const wchar_t *kViewClassName = L"BrindlewickTestView";
constexpr const char *kTerminateLink = "bwtest:terminate";
// Posted to the panel by the engine itself, so that it quits from its own turn of the message loop.
constexpr UINT kTerminateRequest = WM_APP + 0x700;
// How long the failing app's start-up takes.
constexpr UINT kFailureDelay = 50;

// The engine constructed last, not owned. The timer callback has no parameter for an object and
// finds its engine here.
TestEngine *g_current = nullptr;

void registerViewClass()
{
    // Several engines can be made in one process, but registering the same class name twice would
    // fail.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = DefWindowProcW;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = kViewClassName;
    RegisterClassW(&viewClass);
    registered = true;
}

// Each UTF-16 unit outside ASCII becomes one '?', so the log lines stay plain ASCII.
std::string narrow(const std::wstring &text)
{
    std::string result;
    for (wchar_t c : text)
        result.push_back(c < 0x80 ? char(c) : '?');
    return result;
}

} // namespace

TestEngine::TestEngine(const runner::EngineProject &project, int width, int height, Options options)
    : m_project(project), m_width(width), m_height(height), m_options(std::move(options))
{
    if (m_options.createView) {
        registerViewClass();
        // A WS_CHILD window needs a parent from the start. HWND_MESSAGE serves until the view is
        // placed into another window.
        m_view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    g_current = this;
    log("project " + narrow(project.assetsPath) + "|" + narrow(project.icuDataPath) + "|"
        + narrow(project.appLibraryPath));
    log("arguments " + std::to_string(project.entrypointArguments.size()));
    for (const auto &argument : project.entrypointArguments)
        log("argument " + argument);
}

TestEngine::~TestEngine()
{
    // Destroying a parent window destroys its children too, so the view may already be gone.
    if (m_view && IsWindow(m_view))
        DestroyWindow(m_view);
    // A newer engine may have taken the place, and it must stay current when an older one ends.
    if (g_current == this)
        g_current = nullptr;
}

TestEngine *TestEngine::current()
{
    return g_current;
}

runner::EngineFactory TestEngine::factory(Options options)
{
    // The options are captured by value, so the factory can be used after the caller's own copy is
    // gone.
    return [options](const runner::EngineProject &project, int width, int height) {
        return std::make_unique<TestEngine>(project, width, height, options);
    };
}

std::optional<LRESULT> TestEngine::handleTopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window facility reports a show notification to the app as its window "show" event.
    if (message == WM_SHOWWINDOW && wParam == TRUE) {
        ++m_showEvents;
        log("show");
    }
    if (message == kTerminateRequest) {
        const auto reply = callWindowMethod("terminateApp");
        // No reply, or a reply whose value is not a boolean, is logged as false.
        const bool *ok = reply ? reply->value.get<bool>() : nullptr;
        log(std::string("terminateApp ") + (ok && *ok ? "true" : "false"));
        return 0;
    }
    return std::nullopt;
}

void TestEngine::handleIncomingLink(const std::string &link)
{
    m_links.push_back(link);
    log("link " + link);
    // Works only with a log path and a view. The panel is looked up as the view's parent at this
    // moment, and the message is posted, so this function returns before the app is terminated.
    if (!m_options.logPath.empty() && link == kTerminateLink && m_view)
        PostMessageW(GetAncestor(m_view, GA_PARENT), kTerminateRequest, 0, 0);
}

void TestEngine::setStartupFailureHandler(runner::StartupFailureHandler handler)
{
    m_startupFailureHandler = std::move(handler);
    // A timer without a window is delivered through this thread's message queue. The handler
    // therefore runs later, from the message loop, and not inside this call.
    if (!m_options.failurePath.empty())
        SetTimer(nullptr, 0, kFailureDelay, &TestEngine::reportFailure);
}

runner::StartupFailureReport TestEngine::failureReport(const std::wstring &path)
{
    runner::StartupFailureReport report;
    report.title = L"Brindlewick could not start";
    report.problem = L"The file " + path + L" is not a Brindlewick library.";
    report.advice = L"Move the file elsewhere, then start Brindlewick again.";
    report.details = L"Details: the file is not an SQLite database";
    report.path = path;
    return report;
}

void CALLBACK TestEngine::reportFailure(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Such a timer repeats until it is killed. This comes first, so that it cannot fire again if
    // the handler runs a message loop.
    KillTimer(nullptr, timer);
    TestEngine *engine = g_current;
    // The engine may have been destroyed during the delay.
    if (!engine || !engine->m_startupFailureHandler)
        return;
    engine->log("startup failed");
    engine->m_startupFailureHandler(failureReport(engine->m_options.failurePath));
}

void TestEngine::setMessageHandler(const std::string &channel, MessageHandler handler)
{
    // Handlers for other channels are dropped. An empty handler clears the stored one, after which
    // sendRaw() returns nothing.
    if (channel == runner::kWindowChannelName)
        m_windowChannelHandler = std::move(handler);
}

void TestEngine::send(const std::string &channel, const Bytes &message)
{
    if (channel != runner::kWindowChannelName)
        return;
    auto call = runner::StandardMethodCodec::decodeMethodCall(message);
    if (!call) {
        log("undecodable call");
        return;
    }
    // The side is optional: without a boolean "onRight" only the method's name is logged.
    const runner::ChannelValue *side = call->arguments.find("onRight");
    const bool *onRight = side ? side->get<bool>() : nullptr;
    // Has to come before the move below, which empties the call.
    log(call->method + (onRight ? (*onRight ? " right" : " left") : ""));
    m_appCalls.push_back(std::move(*call));
}

std::optional<runner::MethodReply> TestEngine::callWindowMethod(const std::string &method,
                                                                const runner::ChannelValue &arguments)
{
    const auto raw = sendRaw(runner::StandardMethodCodec::encodeMethodCall({method, arguments}));
    if (!raw)
        return std::nullopt;
    return runner::StandardMethodCodec::decodeReply(*raw);
}

std::optional<TestEngine::Bytes> TestEngine::sendRaw(const Bytes &message)
{
    if (!m_windowChannelHandler)
        return std::nullopt;
    std::optional<Bytes> reply;
    int replies = 0;
    // A copy: the call may end the window, and with it the channel that set the handler.
    const MessageHandler handler = m_windowChannelHandler;
    // The lambda refers to local variables, so the handler must reply before it returns.
    handler(message, [&](const Bytes &bytes) {
        ++replies;
        reply = bytes;
    });
    // Exactly one reply is required. None or several are logged with their number and count as no
    // answer.
    if (replies != 1) {
        log("replies " + std::to_string(replies));
        return std::nullopt;
    }
    return reply;
}

void TestEngine::log(const std::string &line) const
{
    if (m_options.logPath.empty())
        return;
    // Opening and closing the file for each line lets another process read every event as soon as
    // it is logged, and creates the file anew if it was deleted in between.
    if (FILE *file = _wfopen(m_options.logPath.c_str(), L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}
