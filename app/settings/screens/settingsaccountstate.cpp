/*
 * Serves the settings page with the account section's address, the timed spin of the sync icon and
 * a set of avatar addresses that failed.
 */
#include "settings/screens/settingsaccountstate.h"

#include "settings/screens/settingsscreenstate.h"
#include "shell/navigator.h"

#include <QFile>
#include <QTimer>

namespace {

// The account and sync rows, built with the sign-in screens.
const QString kAccountSection = QStringLiteral("SettingsAccountSection.qml");

} // namespace

SettingsAccountState::SettingsAccountState(SettingsScreenState &owner) : QObject(&owner) {}

QUrl SettingsAccountState::accountSection() const
{
    // Looks for the page in the compiled-in resources; an empty address means that it is not
    // there.
    return QFile::exists(QStringLiteral(":/Brindlewick/") + kAccountSection) ? Navigator::pageUrl(kAccountSection)
                                                                             : QUrl();
}

void SettingsAccountState::startSyncSpin()
{
    m_syncSpinning = true;
    emit syncSpinningChanged();
    // With `this` as context, the callback is dropped when this object is destroyed first.
    QTimer::singleShot(kSyncSpinMs, this, [this] {
        m_syncSpinning = false;
        emit syncSpinningChanged();
    });
}

void SettingsAccountState::markAvatarFailed(const QString &url) { m_failedAvatarUrls.insert(url); }
