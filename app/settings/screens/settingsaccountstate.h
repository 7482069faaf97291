#pragma once
// The settings screen's account bits (`SettingsAccountState`, a part of
// `SettingsScreenState`): the account section's component, which the sign-in
// screens provide, the sync icon's spin after Sync now, and the avatar
// addresses that failed to load, so that they are not tried again while the
// screen lives.

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsAccountState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    // The account section's component; empty until the sign-in screens provide it.
    Q_PROPERTY(QUrl accountSection READ accountSection CONSTANT)
    Q_PROPERTY(bool syncSpinning READ syncSpinning NOTIFY syncSpinningChanged)

public:
    static constexpr int kSyncSpinMs = 2000;

    explicit SettingsAccountState(SettingsScreenState &owner);

    QUrl accountSection() const;
    bool syncSpinning() const { return m_syncSpinning; }

    Q_INVOKABLE void startSyncSpin();
    Q_INVOKABLE void markAvatarFailed(const QString &url);
    Q_INVOKABLE bool avatarFailed(const QString &url) const { return m_failedAvatarUrls.contains(url); }

signals:
    void syncSpinningChanged();

private:
    bool m_syncSpinning = false;
    QSet<QString> m_failedAvatarUrls;
};
