#pragma once
// Where the session's tokens are kept between runs: the desktop's credential
// store. When none answers, the session lives in memory only and the user is
// told once that sign-in cannot be remembered; it never falls back to a
// plain file.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    // False when the secret could not be stored.
    virtual QCoro::Task<bool> write(QString key, QByteArray secret) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<void> remove(QString key) override;
    const QHash<QString, QByteArray> &contents() const { return m_values; }

private:
    QHash<QString, QByteArray> m_values;
};

// The OS credential store through QtKeychain, with memory as the fallback
// when the store is unavailable.
class KeychainCredentialStore : public QObject, public CredentialStore {
    Q_OBJECT
public:
    explicit KeychainCredentialStore(QString service, QObject *parent = nullptr);
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<void> remove(QString key) override;
    bool isPersistent() const { return !m_unavailable; }

signals:
    // Once, the first time the credential store failed.
    void persistenceUnavailable();

private:
    void markUnavailable();

    QString m_service;
    bool m_unavailable = false;
    MemoryCredentialStore m_memory;
};
