#include "runnermain.h"

#include "commandline.h"
#include "console.h"
#include "linkforwarding.h"
#include "panelmessages.h"
#include "panelwindow.h"
#include "startupfailurebox.h"

#include "common/applink.h"

#include <objbase.h>

namespace runner {

namespace {

constexpr const wchar_t *kDataFolder = L"data";
constexpr const wchar_t *kWindowTitle = L"Brindlewick";
constexpr Win32Window::Point kWindowOrigin{10, 10};
constexpr Win32Window::Size kWindowSize{500, 600};
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;

// Asks a running instance to show itself, after handing it the link when the only argument is one.
bool handOverToRunningInstance(const std::vector<std::string> &arguments)
{
    HWND running = FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr);
    if (!running)
        return false;
    if (isAppLinkArgument(arguments))
        forwardLink(running, arguments.front());
    PostMessageW(running, WM_PANEL_COMMAND, PANEL_SHOW, 0);
    return true;
}

} // namespace

int runRunner(const EngineFactory &engineFactory)
{
    attachConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = makeEngineProject(kDataFolder);
    std::vector<std::string> arguments = commandLineArguments();

    // The window class is the single-instance key. Two starts close together can both miss each other and
    // run; the second one's window then simply shares the class.
    if (handOverToRunningInstance(arguments)) {
        CoUninitialize();
        return kExitOk;
    }

    project.entrypointArguments = std::move(arguments);
    auto window = std::make_unique<PanelWindow>(project, engineFactory);
    if (!window->create(kWindowTitle, kWindowOrigin, kWindowSize)) {
        // The engine did not start, so neither did the app: the user is told. The hidden window, when it
        // was made, keeps the single-instance place until the error is closed.
        window->showStartupFailure(engineStartFailure(project));
        window.reset();
        CoUninitialize();
        return kExitStartupFailed;
    }
    window->setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    const int exitCode = window->exitCode();
    window.reset();
    CoUninitialize();
    return exitCode;
}

} // namespace runner
