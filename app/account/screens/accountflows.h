#pragma once
// The account's app-wide actions, shared by the bottom bar's Account switch,
// the home list's pull to refresh and the settings' account section: open
// the sign-in sheet, sign out after asking, and sync now. Each takes the
// screen that started it; once that screen is gone, an action still runs to
// its end but shows nothing more.

#include <QObject>
#include <QPointer>
#include <QVariant>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class PowerSyncService;
class SyncGateNotifier;

// How the sign-in sheet ended, when it was not dismissed.
enum class AuthSheetResult { guest, signedIn };

inline const QString kSignInSheet = QStringLiteral("SignInSheet.qml");
inline const QString kEmailSignInPage = QStringLiteral("EmailSignInPage.qml");

// The sync service of the running app; null when start-up has not made one.
PowerSyncService *appSyncService();
// The sync state the screens watch, once start-up has set the gate going;
// null before.
SyncGateNotifier *appSyncGate();

// Opens the sign-in sheet; nothing when it was dismissed.
QCoro::Task<std::optional<AuthSheetResult>> openSignInSheet(bool allowGuest = false,
                                                            std::optional<qreal> messageOffset = std::nullopt);
// Signs the auth client out; nothing without a backend.
QCoro::Task<void> signOut();
// Asks "Sign out?" naming the account; on yes signs out and says so.
// True when the user was signed out.
QCoro::Task<bool> signOutAfterAsking(QPointer<QObject> screen);
// Signed in: the sign-out question; signed out: the sign-in sheet.
QCoro::Task<void> accountAction(QPointer<QObject> screen);
// The list's pull to refresh: with sync off the offer to sign in, else a
// manual sync and its result.
QCoro::Task<void> syncNow(QPointer<QObject> screen);
// The notice "Synced successfully", or the message "Sync failed".
void showSyncResult(bool synced);
// Signed out with a backend: opens the sheet and gives false; signed in: true.
QCoro::Task<bool> canSyncOrSignIn();
