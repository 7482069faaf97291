/*
 * Computes what the screens show about the account and its sync afresh on each read; the only
 * state kept here is the spinning flag. Reads of the sync state prefer the gate, then the service,
 * then a plain fallback, and the signals of these sources are merged into the one changed signal.
 * The actions start coroutines through detachTask. Those that touch the model after a wait hold a
 * QPointer to it, because the model may be destroyed while they are suspended.
 */
#include "accountstatusmodel.h"

#include "account/accountpresentation.h"
#include "account/backend.h"
#include "account/powersyncservice.h"
#include "account/screens/accountflows.h"
#include "account/screens/manualsync.h"
#include "account/sessionservice.h"
#include "account/syncgate.h"
#include "account/useridentity.h"
#include "core/coro.h"
#include "i18n/translationregistry.h"
#include "shell/appicons.h"
#include "sync/syncconnectionmanager.h"
#include "sync/syncdatabase.h"

AccountStatusModel::AccountStatusModel(QObject *parent)
    : QObject(parent), m_service(appSyncService()), m_gate(appSyncGate())
{
    // The source is picked once, here: a gate that appears after construction is not picked up by
    // this object. With a gate, the service's own signals stay unconnected.
    if (m_gate) {
        connect(m_gate, &SyncGateNotifier::stateChanged, this, &AccountStatusModel::changed);
    } else if (m_service) {
        connect(m_service, &PowerSyncService::signedInChanges, this, &AccountStatusModel::changed);
        connect(m_service, &PowerSyncService::syncEnabledChanges, this, &AccountStatusModel::changed);
        connect(m_service->database().connectionManager(), &SyncConnectionManager::statusChanged, this,
                &AccountStatusModel::changed);
    }
    // Connected beside either source, because the name, title and picture come from
    // currentAuthUser(), not from the gate or the service.
    if (isBackendInitialized())
        connect(backendAuth(), &AuthClient::authStateChanged, this, &AccountStatusModel::changed);
    connect(&TranslationRegistry::instance(), &TranslationRegistry::localeChanged, this, &AccountStatusModel::changed);
}

const SyncStatus &AccountStatusModel::status() const
{
    // The function returns a reference, so the fallback must outlive the call; hence the static.
    static const SyncStatus none;
    if (m_gate)
        return m_gate->state().status;
    return m_service ? m_service->currentStatus() : none;
}

void AccountStatusModel::setSpinning(bool v)
{
    // Each property shares the changed signal, so an emit makes QML read them all again; an
    // unchanged value is therefore dropped.
    if (v != m_spinning) {
        m_spinning = v;
        emit changed();
    }
}

bool AccountStatusModel::configured() const { return isBackendInitialized(); }
// The sign-in the auth listener has handled; the switch follows that.
bool AccountStatusModel::signedIn() const
{
    if (m_gate)
        return m_gate->state().signedIn;
    return m_service ? m_service->hasAuthSession() : hasAuthSession();
}

bool AccountStatusModel::syncEnabled() const
{
    if (m_gate)
        return m_gate->state().syncEnabled;
    return m_service && m_service->syncFlagForUser();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
QString AccountStatusModel::identityText() const { return ::identityText(signedIn() ? currentAuthUser() : std::nullopt); }

QString AccountStatusModel::signedInText() const
{
    return signedIn() ? currentTranslations().account().signedInAs(::identityText(currentAuthUser())) : QString();
}

QString AccountStatusModel::accountTitle() const { return ::accountTitle(signedIn() ? currentAuthUser() : std::nullopt); }

QString AccountStatusModel::accountSubtitle() const
{
    return ::accountSubtitle(signedIn() ? currentAuthUser() : std::nullopt);
}

QUrl AccountStatusModel::accountAvatarUrl() const
{
    // No picture becomes an empty QUrl, since the property cannot carry an optional.
    return ::accountAvatarUrl(signedIn() ? currentAuthUser() : std::nullopt).value_or(QUrl());
}

QString AccountStatusModel::syncStatusText() const
{
    return ::syncStatusText({configured(), signedIn(), m_spinning}, status());
}

int AccountStatusModel::syncStatusIcon() const
{
    // Takes the same three flags and status as syncStatusText, so icon and text describe one
    // state. Without a default case, the compiler can warn when a new role is not handled.
    switch (syncStatusIconRole({configured(), signedIn(), m_spinning}, status())) {
    case SyncIconRole::off:
        return AppIcons::kCloudOff;
    case SyncIconRole::upload:
        return AppIcons::kCloudUpload;
    case SyncIconRole::done:
        return AppIcons::kCloudDone;
    case SyncIconRole::connecting:
        return AppIcons::kCloud;
    case SyncIconRole::download:
        return AppIcons::kCloudDownload;
    }
    return AppIcons::kCloud;
}

bool AccountStatusModel::syncBusy() const { return ::syncBusy(m_spinning, status()); }

void AccountStatusModel::accountAction() { detachTask(QStringLiteral("accountAction"), accountActionAsync()); }

QCoro::Task<void> AccountStatusModel::accountActionAsync()
{
    auto action = ::accountAction(this);
    co_await std::move(action);
}

// Shares the switch's action, so a user who is already signed in gets the sign-out question here.
void AccountStatusModel::signIn() { accountAction(); }

void AccountStatusModel::signOut()
{
    detachTask(QStringLiteral("signOutAction"), signOutAfterAsking(this));
}

void AccountStatusModel::syncNowAction() { detachTask(QStringLiteral("syncNowAction"), syncNowActionAsync()); }

QCoro::Task<void> AccountStatusModel::syncNowActionAsync()
{
    QPointer<AccountStatusModel> self(this);
    // Signed out: the sign-in sheet, and no sync.
    auto can = canSyncOrSignIn();
    if (!co_await std::move(can) || !self)
        co_return;
    // No suspension lies between the test of self and this call, so using the members directly is
    // still valid.
    setSpinning(true);
    bool synced = false;
    try {
        // A null service is allowed: runManualSync then gives false, and the user sees the failure
        // message.
        auto sync = runManualSync(appSyncService());
        synced = co_await std::move(sync);
    } catch (...) {
        // The flag is cleared before the error travels on; otherwise syncBusy would keep being
        // given a running sync and refresh() would refuse each later pull.
        if (self)
            self->setSpinning(false);
        throw;
    }
    if (!self)
        co_return;
    self->setSpinning(false);
    showSyncResult(synced);
}

void AccountStatusModel::refresh()
{
    // The flag is shared with syncNowActionAsync, so a pull during that sync starts nothing.
    if (!m_spinning)
        detachTask(QStringLiteral("syncNow"), refreshAsync());
}

QCoro::Task<void> AccountStatusModel::refreshAsync()
{
    QPointer<AccountStatusModel> self(this);
    setSpinning(true);
    try {
        auto sync = syncNow(this);
        co_await std::move(sync);
    } catch (...) {
        if (self)
            self->setSpinning(false);
        throw;
    }
    // syncNow shows its own result, so only the flag is left to reset.
    if (self)
        self->setSpinning(false);
}
