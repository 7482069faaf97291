/*
 * Sends a filled prompt out as one address: through the shell hook when there is one, and as a web
 * page when that hook is absent or returns false. openAiEngineWithPrompt reaches the clipboard and
 * the page through the hooks it is given and reports the outcome as its result. platformOpenHooks
 * fills in just the openers, so a caller must set copyText, notice and errorMessage itself, since
 * calling an empty std::function throws.
 */
#include "prompt/send/aiengineopener.h"

#include "core/busycounter.h"
#include "i18n/translationregistry.h"
#include "prompt/send/promptaddress.h"
#include "shell/outsideurl.h"

#include <QUrl>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace send {

namespace {

#ifdef Q_OS_WIN
bool openWithPlatformShell(const QString &address)
{
    // A named local keeps the pointer from c_str() valid for the whole shell call.
    const std::wstring target = address.toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Values above 32 mean the shell started something.
    return result > 32;
}
#endif

QCoro::Task<bool> openExternalAddress(QString address)
{
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it, so such an
    // address ends as false without reaching the opener.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        co_return false;
    auto opening = openOutsideUrl(url);
    co_return co_await std::move(opening);
}

// Wraps the synchronous shell call in a task so that runWithBusyCounter can take it like the
// browser launch. The parameters are taken by value, so the coroutine owns its copies.
QCoro::Task<bool> shellTask(std::function<bool(const QString &)> shell, QString address) { co_return shell(address); }

} // namespace

AiEngineOpenHooks platformOpenHooks()
{
    AiEngineOpenHooks hooks;
#ifdef Q_OS_WIN
    hooks.openWithShell = openWithPlatformShell;
#endif
    hooks.openExternal = openExternalAddress;
    return hooks;
}

QCoro::Task<AiEngineOpenResult> openAiEngineWithPrompt(AiEngine engine, QString text, AiEngineOpenHooks hooks)
{
    try {
        const QString web = webAddressWithPrompt(engine, text);
        const std::optional<QString> app = appLinkAddress(engine, text);
        bool openedByShell = false;
        if (hooks.openWithShell) {
            // An engine without an app link has its web address handed to the shell here. App as a
            // result therefore means that the shell opened something, whichever address it was.
            auto shell = runWithBusyCounter(shellTask(hooks.openWithShell, app.value_or(web)));
            openedByShell = co_await std::move(shell);
        }
        if (openedByShell) {
            if (engine.copiesPrompt) {
                hooks.copyText(text);
                if (hooks.isShown())
                    hooks.notice(currentTranslations().sending().promptCopiedFor(engine.name));
            }
            co_return AiEngineOpenResult::App;
        }
        // The copy comes before the launch, so the prompt is on the clipboard even when the
        // browser then fails to open.
        if (engine.copiesPrompt)
            hooks.copyText(text);
        auto launching = runWithBusyCounter(hooks.openExternal(web));
        const bool opened = co_await std::move(launching);
        if (!hooks.isShown())
            co_return opened ? AiEngineOpenResult::Web : AiEngineOpenResult::Failed;
        // Fetched after the last co_await, so no reference to the translations is held across a
        // suspension.
        const auto &texts = currentTranslations().sending();
        if (!opened) {
            hooks.errorMessage(texts.unableToOpen(engine.name));
            co_return AiEngineOpenResult::Failed;
        }
        if (engine.copiesPrompt)
            hooks.notice(texts.promptCopiedFor(engine.name));
        co_return AiEngineOpenResult::Web;
    } catch (const std::exception &error) {
        if (hooks.isShown())
            hooks.errorMessage(QString::fromUtf8(error.what()));
        co_return AiEngineOpenResult::Failed;
    }
}

} // namespace send
