#pragma once
// The seam between the runner and the UI engine that runs the app. The
// runner creates the engine with the panel window's client size, hosts its
// view as the window's only child, offers it every window message first, and
// serves the window channel on its messenger. When the app cannot start, the
// engine hands the runner what to tell the user, and the runner shows it in
// a window of its own and ends. The Windows build of the app implements this
// with Qt for Windows; the Wine tests use a test engine.

#include "binarymessenger.h"
#include "engineproject.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace runner {

// Why the app could not start, in the app's language: the runner shows it
// in its error window.
struct StartupFailureReport {
    std::wstring title;
    std::wstring problem; // what is wrong, naming the file
    std::wstring advice;  // what the user can do
    std::wstring details; // the technical cause
    std::wstring path;    // the file concerned
    bool rightToLeft = false;
};

using StartupFailureHandler = std::function<void(StartupFailureReport report)>;

class Engine {
public:
    virtual ~Engine() = default;

    // The engine's view window; null when it could not be created.
    virtual HWND viewWindow() const = 0;
    virtual BinaryMessenger &messenger() = 0;
    // Registers the native facilities the app uses (links, tray, hot keys, displays, ...), in a fixed order.
    virtual void registerPlugins() = 0;
    // Sees each top-level window message first; a result ends the runner's own handling.
    virtual std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wParam,
                                                            LPARAM lParam) = 0;
    virtual void reloadSystemFonts() = 0;
    // A link that a second start of the runner handed over; it has passed the app-link test.
    virtual void handleIncomingLink(const std::string &link) = 0;
    // Set by the runner before the app starts. The engine calls it at most
    // once, on the window's thread, when the app's start-up fails; the runner
    // then shows the report and ends with a non-zero exit code.
    virtual void setStartupFailureHandler(StartupFailureHandler handler) = 0;
};

// Null when the engine could not be started.
using EngineFactory = std::function<std::unique_ptr<Engine>(const EngineProject &project, int width, int height)>;

// The program's engine, defined by the engine library the runner is linked with.
std::unique_ptr<Engine> createEngine(const EngineProject &project, int width, int height);

} // namespace runner
