#pragma once
// One running instance per user. The first start takes a lock file in the
// user's runtime folder and listens on a local socket beside it (readable by
// the user only); a later start finds the lock held, sends the running
// instance a show request (with its link, when its only argument is one) and
// ends. A lock left by a process that died is taken over.

#include "instancemessage.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { primary, handedOver, failed };

    // folder: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();
    QString socketPath() const;

    // Becomes the running instance, or hands the arguments to the one that runs.
    Role start(const QStringList &arguments);

signals:
    void showRequested(const QString &link);

private:
    bool listen();
    bool handOver(const QStringList &arguments);
    void readFrom(class QLocalSocket *socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
