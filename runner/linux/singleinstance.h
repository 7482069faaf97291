#pragma once
// One running instance per user session and one per library. The first start
// takes a lock file in the user's runtime folder and listens on a local socket
// beside it (readable by the user only); a later start finds the lock held,
// sends the running instance its command ("--hide", "--toggle", else show,
// with its link when its only argument is one) and ends.
//
// The library's folder has a lock of its own, held for the process's life:
// another login session of the user has a runtime folder of its own and so
// cannot see the first instance's socket, yet it would open the same database
// and preferences file. A start that finds the library's lock held by a
// living process ends as libraryInUse without touching the library; it still
// listens, so that later starts of its session reach the window that says
// why. A lock left by a process that died is taken over, in either folder.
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
    enum class Role { primary, handedOver, failed, libraryInUse };

    // Who holds the library's lock, as its lock file tells.
    struct Holder {
        qint64 pid = 0;
        QString hostname;
        QString appName;
    };

    static constexpr int kMessageTimeoutMs = 3000;
    static constexpr int kMaxPendingConnections = 8;
    // Longer than a message time-out, so that a second start outlasts
    // connections that hold every place without writing.
    static constexpr int kHandOverDeadlineMs = 4 * kMessageTimeoutMs;

    static constexpr char kLibraryLockName[] = "brindlewick.lock";

    // folder: where the session's lock and the socket live; the user's runtime
    // folder by default. libraryFolder: the folder of the database and the
    // preferences; empty when no library is guarded.
    explicit SingleInstance(QString folder = defaultFolder(), QString libraryFolder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();
    QString socketPath() const;
    QString libraryLockPath() const;
    // Set when start() ended as libraryInUse.
    const Holder &libraryHolder() const { return m_holder; }

    // Becomes the running instance, or hands the arguments to the one that runs.
    Role start(const QStringList &arguments);

    // How long a connection may take to send its message; kMessageTimeoutMs
    // unless a test shortens or lengthens it.
    void setMessageTimeout(int milliseconds) { m_messageTimeoutMs = milliseconds; }

signals:
    void showRequested(const QString &link);
    void hideRequested();
    void toggleRequested();

private:
    bool listen();
    // False when another living process holds the library's lock.
    bool lockLibrary();
    bool handOver(const QStringList &arguments);
    bool sendOnce(const QByteArray &message);
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &why);

    QString m_folder;
    QString m_libraryFolder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLockFile> m_libraryLock;
    Holder m_holder;
    int m_messageTimeoutMs = kMessageTimeoutMs;
    // The connections still waiting for their message, with their time-outs.
    // Before the server, whose sockets tell this map when they go.
    QHash<QLocalSocket *, QTimer *> m_pending;
    QLocalServer m_server;
};
