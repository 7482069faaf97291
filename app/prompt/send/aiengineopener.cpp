#include "prompt/send/aiengineopener.h"

#include "i18n/translationregistry.h"
#include "prompt/send/promptaddress.h"

#include <QDesktopServices>
#include <QUrl>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace send {

bool openWithPlatformShell(const QString &address)
{
#ifdef Q_OS_WIN
    const std::wstring target = address.toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Values above 32 mean the shell started something.
    return result > 32;
#else
    Q_UNUSED(address);
    return false;
#endif
}

bool openExternalAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

AiEngineOpenHooks platformOpenHooks()
{
    AiEngineOpenHooks hooks;
    hooks.openWithShell = openWithPlatformShell;
    hooks.openExternal = openExternalAddress;
    return hooks;
}

AiEngineOpenResult openAiEngineWithPrompt(const AiEngine &engine, const QString &text, const AiEngineOpenHooks &hooks)
{
    try {
        const QString web = webAddressWithPrompt(engine, text);
        const std::optional<QString> app = appLinkAddress(engine, text);
        const auto &texts = currentTranslations().sending();
        if (hooks.openWithShell(app.value_or(web))) {
            if (engine.copiesPrompt) {
                hooks.copyText(text);
                if (hooks.isShown())
                    hooks.notice(texts.promptCopiedFor(engine.name));
            }
            return AiEngineOpenResult::App;
        }
        if (engine.copiesPrompt)
            hooks.copyText(text);
        const bool opened = hooks.openExternal(web);
        if (!hooks.isShown())
            return opened ? AiEngineOpenResult::Web : AiEngineOpenResult::Failed;
        if (!opened) {
            hooks.errorMessage(texts.unableToOpen(engine.name));
            return AiEngineOpenResult::Failed;
        }
        if (engine.copiesPrompt)
            hooks.notice(texts.promptCopiedFor(engine.name));
        return AiEngineOpenResult::Web;
    } catch (const std::exception &error) {
        if (hooks.isShown())
            hooks.errorMessage(QString::fromUtf8(error.what()));
        return AiEngineOpenResult::Failed;
    }
}

} // namespace send
