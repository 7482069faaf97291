#pragma once
// One running instance per user. The first start takes a lock file in the
// user's runtime folder and listens on a local socket beside it (readable by
// the user only); a later start finds the lock held, sends the running
// instance a show request (with its link, when its only argument is one) and
// ends. A lock left by a process that died is taken over.
//
// Any program of the user can connect to the socket, so connections are
// guarded: one that has not sent its whole message within kMessageTimeoutMs
// is closed, and beyond kMaxPendingConnections waiting ones a new
// connection is refused at once. A second start that finds the instance
// busy that way tries again until kHandOverDeadlineMs.

#include "instancemessage.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QHash>

#include <memory>

class QLocalSocket;
class QTimer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { primary, handedOver, failed };

    static constexpr int kMessageTimeoutMs = 3000;
    static constexpr int kMaxPendingConnections = 8;
    // Longer than a message time-out, so that a second start outlasts
    // connections that hold every place without writing.
    static constexpr int kHandOverDeadlineMs = 4 * kMessageTimeoutMs;

    // folder: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();
    QString socketPath() const;

    // Becomes the running instance, or hands the arguments to the one that runs.
    Role start(const QStringList &arguments);

    // How long a connection may take to send its message; kMessageTimeoutMs
    // unless a test shortens or lengthens it.
    void setMessageTimeout(int milliseconds) { m_messageTimeoutMs = milliseconds; }

signals:
    void showRequested(const QString &link);

private:
    bool listen();
    bool handOver(const QStringList &arguments);
    bool sendOnce(const QByteArray &message);
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &why);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_messageTimeoutMs = kMessageTimeoutMs;
    // The connections still waiting for their message, with their time-outs.
    // Before the server, whose sockets tell this map when they go.
    QHash<QLocalSocket *, QTimer *> m_pending;
    QLocalServer m_server;
};
