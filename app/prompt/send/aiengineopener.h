#pragma once
// Sending a filled prompt to an AI service: the app link is handed to the
// platform's shell first (Windows only; elsewhere that step answers false),
// else the web page is opened with the default browser. Services flagged
// for it also get the prompt on the clipboard, and the user is told. Every
// address goes to the opener as one argument; no command interpreter ever
// sees the prompt text.

#include "prompt/send/aiengine.h"

#include <functional>

namespace send {

struct AiEngineOpenHooks {
    // Opens an app link through the platform shell; false when it cannot.
    std::function<bool(const QString &address)> openWithShell;
    // Opens a web address in an external application (the browser).
    std::function<bool(const QString &address)> openExternal;
    std::function<void(const QString &text)> copyText;
    std::function<bool()> isShown = [] { return true; };
    std::function<void(const QString &text)> notice;
    std::function<void(const QString &text)> errorMessage;
};

// The platform's openers: ShellExecuteW for the app link on Windows (false
// elsewhere), QDesktopServices for the web page.
bool openWithPlatformShell(const QString &address);
bool openExternalAddress(const QString &address);
AiEngineOpenHooks platformOpenHooks();

enum class AiEngineOpenResult { App, Web, Failed };

// The send steps for an already filled prompt text.
AiEngineOpenResult openAiEngineWithPrompt(const AiEngine &engine, const QString &text, const AiEngineOpenHooks &hooks);

} // namespace send
