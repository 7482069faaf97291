#pragma once
// The seam between the runner and the UI engine that runs the app. The
// runner creates the engine with the panel window's client size, hosts its
// view as the window's only child, offers it every window message first, and
// serves the window channel on its messenger. The Windows build of the app
// implements this with Qt for Windows; the Wine tests use a test engine.

#include "binarymessenger.h"
#include "engineproject.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace runner {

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
};

// Null when the engine could not be started.
using EngineFactory = std::function<std::unique_ptr<Engine>(const EngineProject &project, int width, int height)>;

// The program's engine, defined by the engine library the runner is linked with.
std::unique_ptr<Engine> createEngine(const EngineProject &project, int width, int height);

} // namespace runner
