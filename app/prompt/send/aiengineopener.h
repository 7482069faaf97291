#pragma once
// Sending a filled prompt to an AI service: the app link is handed to the
// platform's shell first (Windows only; elsewhere there is no such step),
// else the web page is opened with the default browser. Both run inside
// runWithBusyCounter, so the desktop panel stays while the outside window
// opens. Services flagged
// for it also get the prompt on the clipboard, and the user is told. Every
// address goes to the opener as one argument; no command interpreter ever
// sees the prompt text.

#include "prompt/send/aiengine.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

namespace send {

struct AiEngineOpenHooks {
    // Opens an app link through the platform shell; false when it cannot.
    // None where the platform has no shell to start app links with.
    std::function<bool(const QString &address)> openWithShell;
    // Opens a web address in an external application (the browser); ends
    // once the application has taken over.
    std::function<QCoro::Task<bool>(QString address)> openExternal;
    std::function<void(const QString &text)> copyText;
    std::function<bool()> isShown = [] { return true; };
    std::function<void(const QString &text)> notice;
    std::function<void(const QString &text)> errorMessage;
};

// The platform's openers: ShellExecuteW for the app link on Windows (none
// elsewhere), the outside URL opener for the web page.
AiEngineOpenHooks platformOpenHooks();

enum class AiEngineOpenResult { App, Web, Failed };

// The send steps for an already filled prompt text.
QCoro::Task<AiEngineOpenResult> openAiEngineWithPrompt(AiEngine engine, QString text, AiEngineOpenHooks hooks);

} // namespace send
