/*
 * Holds the account actions that screens share: signing in through a sheet, signing out after a
 * question, and syncing by hand. The flows are coroutines that wait for dialogs or the network, so
 * they hold the calling screen as a QPointer and show their closing notice only if it still
 * exists. The work itself goes on without the screen.
 */
#include "accountflows.h"

#include "account/accountpresentation.h"
#include "account/backend.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/screens/manualsync.h"
#include "account/useridentity.h"
#include "core/coro.h"
#include "i18n/translationregistry.h"
#include "shell/appcontext.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/providers.h"

// Null when there is no container yet or when reading the provider throws; callers treat both as
// having no sync service.
PowerSyncService *appSyncService()
{
    if (!AppContext::hasContainer())
        return nullptr;
    try {
        return AppContext::container().read(powerSyncServiceProvider).get();
    } catch (const std::exception &) {
        return nullptr;
    }
}

SyncGateNotifier *appSyncGate()
{
    if (!AppContext::hasContainer() || !AppContext::container().has(syncProvider))
        return nullptr;
    return AppContext::container().read(syncProvider).get();
}

QCoro::Task<std::optional<AuthSheetResult>> openSignInSheet(bool allowGuest, std::optional<qreal> messageOffset)
{
    QVariantMap properties{{QStringLiteral("allowGuest"), allowGuest}};
    if (messageOffset)
        properties.insert(QStringLiteral("messageOffset"), *messageOffset);
    auto sheet = Dialogs::instance()->openAndWait(kSignInSheet, properties);
    const QVariant result = co_await std::move(sheet);
    if (result.toString() == QLatin1String("signedIn"))
        co_return AuthSheetResult::signedIn;
    if (result.toString() == QLatin1String("guest"))
        co_return AuthSheetResult::guest;
    // Any other result, such as none at all, counts as no choice made.
    co_return std::nullopt;
}

QCoro::Task<void> signOut()
{
    if (!isBackendInitialized())
        co_return;
    auto out = backendAuth()->signOut();
    co_await std::move(out);
}

QCoro::Task<bool> signOutAfterAsking(QPointer<QObject> screen)
{
    const auto &texts = currentTranslations().account();
    // The settings' sign-out asks the same; both name the account alike.
    auto ask = Dialogs::instance()->showConfirmationDialog(texts.signOutQuestion(),
                                                           texts.accountLine(signOutAccountLabel(currentAuthUser())));
    if (!co_await std::move(ask))
        co_return false;
    auto out = signOut();
    co_await std::move(out);
    // The screen may have gone during the waits. That drops the notice, but the result is still
    // true because the sign-out was carried out. The texts are fetched again, not reused from
    // before the waits.
    if (screen)
        MessageBars::instance()->showAppNotice(currentTranslations().account().signedOut());
    co_return true;
}

QCoro::Task<void> accountAction(QPointer<QObject> screen)
{
    PowerSyncService *service = appSyncService();
    // The service's own view of the session counts when there is one; the global check stands in
    // without it.
    if (service ? service->hasAuthSession() : hasAuthSession()) {
        auto out = signOutAfterAsking(screen);
        co_await std::move(out);
        co_return;
    }
    auto sheet = openSignInSheet();
    co_await std::move(sheet);
}

void showSyncResult(bool synced)
{
    const auto &texts = currentTranslations().sync();
    if (synced)
        MessageBars::instance()->showAppNotice(texts.syncedSuccessfully());
    else
        MessageBars::instance()->showAppMessage(texts.syncFailed());
}

QCoro::Task<void> syncNow(QPointer<QObject> screen)
{
    PowerSyncService *service = appSyncService();
    if (!service || !service->syncFlagForUser()) {
        if (screen) {
            // The button can be pressed after this coroutine and its screen are gone, so the
            // action captures nothing and starts a detached task with no screen.
            MessageAction signIn{currentTranslations().account().signIn(),
                                 [] { detachTask(QStringLiteral("accountAction"), accountAction(nullptr)); }};
            MessageBars::instance()->showAppMessage(currentTranslations().sync().syncIsDisabled(), signIn);
        }
        co_return;
    }
    auto sync = runManualSync(service);
    const bool synced = co_await std::move(sync);
    if (screen)
        showSyncResult(synced);
}

QCoro::Task<bool> canSyncOrSignIn()
{
    // Gives false even when the sheet ends in a sign-in, so the caller's sync does not go on by
    // itself. Without an initialized backend no sheet opens.
    if (isBackendInitialized() && !hasAuthSession()) {
        auto sheet = openSignInSheet();
        co_await std::move(sheet);
        co_return false;
    }
    co_return hasAuthSession();
}
