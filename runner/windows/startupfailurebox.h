#pragma once
// The window that says why the app could not start: a modal message box
// with the problem (naming the file), what the user can do and the
// technical cause. It has no owner, so it has its own taskbar button even
// while the panel is hidden.

#include "engine.h"

#include <windows.h>

#include <string>

namespace runner {

// The box's text: problem, advice and details in paragraphs; the path gets a
// line of its own when the problem does not name it.
std::wstring startupFailureText(const StartupFailureReport &report);

// What the runner says itself when the engine, and with it the app, could not
// be started at all: the app's texts are not at hand then, so it is English.
StartupFailureReport engineStartFailure(const EngineProject &project);

// Shows the box and returns when the user closed it.
void showStartupFailureBox(const StartupFailureReport &report);

// The box while it is shown by this thread, else null.
HWND findStartupFailureBox(const std::wstring &title);

} // namespace runner
