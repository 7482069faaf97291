#pragma once
// The account and its sync state as the screens show them
// (`AccountStatusModel`): who is signed in, the account's title and
// subtitle, the sync status text and icon, and the actions behind the
// Account switch, the list's pull to refresh and the settings' account
// section. Follows the sync gate's state (signed in, sync on, the status).

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class PowerSyncService;
class SyncGateNotifier;
struct SyncStatus;

class AccountStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(QString identityText READ identityText NOTIFY changed)
    Q_PROPERTY(QString signedInText READ signedInText NOTIFY changed)
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY changed)
    Q_PROPERTY(QString accountSubtitle READ accountSubtitle NOTIFY changed)
    // Empty when the user has no picture to show.
    Q_PROPERTY(QUrl accountAvatarUrl READ accountAvatarUrl NOTIFY changed)
    Q_PROPERTY(QString syncStatusText READ syncStatusText NOTIFY changed)
    Q_PROPERTY(int syncStatusIcon READ syncStatusIcon NOTIFY changed)
    Q_PROPERTY(bool syncBusy READ syncBusy NOTIFY changed)
    Q_PROPERTY(bool spinning READ spinning NOTIFY changed)

public:
    explicit AccountStatusModel(QObject *parent = nullptr);

    bool configured() const;
    bool signedIn() const;
    bool syncEnabled() const;
    QString identityText() const;
    // "Signed in as …" while signed in, else empty.
    QString signedInText() const;
    QString accountTitle() const;
    QString accountSubtitle() const;
    QUrl accountAvatarUrl() const;
    QString syncStatusText() const;
    int syncStatusIcon() const;
    bool syncBusy() const;
    // A sync the user asked for is running.
    bool spinning() const { return m_spinning; }

    // The Account switch: sign out after asking, or the sign-in sheet.
    Q_INVOKABLE void accountAction();
    // The account tile: sign in, or sign out after asking.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void signOut();
    // The settings' sync tile and button.
    Q_INVOKABLE void syncNowAction();
    // The list's pull to refresh; `spinning` while it runs.
    Q_INVOKABLE void refresh();

    QCoro::Task<void> accountActionAsync();
    QCoro::Task<void> syncNowActionAsync();
    QCoro::Task<void> refreshAsync();

signals:
    void changed();

private:
    const SyncStatus &status() const;
    void setSpinning(bool v);

    QPointer<PowerSyncService> m_service;
    // What the screens watch once the gate runs; the service before that.
    QPointer<SyncGateNotifier> m_gate;
    bool m_spinning = false;
};
