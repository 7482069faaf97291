/*
 * Decides whether this process becomes the running instance or passes its command to the one that
 * is. start tries the session's lock; the holder goes on to the library's lock and then listens on
 * the socket, while a process that finds the lock taken connects as a client, sends one encoded
 * message and waits for the acknowledgement. On the listening side readFrom takes one message per
 * connection, answers it and turns it into a signal. The client side blocks with time-outs and
 * needs no event loop, whereas the listening side runs on Qt's event loop.
 */
#include "singleinstance.h"

#include "common/applink.h"
#include "core/log.h"
#include "core/ownerfiles.h"
#include "root/applinks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace {

// These limits apply to single waits of the sending side. One attempt may thus use 500 ms to
// connect and then up to 2000 ms each for writing and for a wait for the reply.
constexpr int kConnectTimeoutMs = 500;
constexpr int kReplyTimeoutMs = 2000;
// Between attempts of a second start: the first start may hold the lock but
// not listen yet, or have every place taken by connections that stay silent.
constexpr int kAttemptPauseMs = 200;
// readFrom writes it and sendOnce compares it byte for byte, so both sides must agree on it.
const QByteArray kAck = "ok\n";

const logging::Logger &log() { return logging::logger(QStringLiteral("SingleInstance")); }

} // namespace

SingleInstance::SingleInstance(QString folder, QString libraryFolder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_libraryFolder(std::move(libraryFolder))
{
    // Must be set before listen, which creates the socket file with these permissions.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // Takes every connection that is waiting, so one signal may stand for several.
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            readFrom(socket);
    });
}

// The socket is closed while the locks are still held, as they are released only when the members
// are destroyed. A new start cannot take over in between.
SingleInstance::~SingleInstance() { m_server.close(); }

QString SingleInstance::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// The user id keeps users apart where defaultFolder falls back to the shared temporary folder.
QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("brindlewick-%1.socket").arg(getuid()));
}

QString SingleInstance::libraryLockPath() const
{
    return m_libraryFolder.isEmpty() ? QString() : QDir(m_libraryFolder).filePath(QLatin1String(kLibraryLockName));
}

SingleInstance::Role SingleInstance::start(const QStringList &arguments)
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("brindlewick-%1.lock").arg(getuid())));
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    // A time-out of 0 tries once and does not wait; waiting for the running instance to end is not
    // wanted here.
    if (!m_lock->tryLock(0))
        return handOver(arguments) ? Role::handedOver : Role::failed;
    // The session's lock first: a start that hands over never touches the library's folder.
    const bool libraryFree = lockLibrary();
    // Listens even when the library is taken. If listening fails too, failed outweighs
    // libraryInUse.
    if (!listen())
        return Role::failed;
    return libraryFree ? Role::primary : Role::libraryInUse;
}

// True also covers having no library to guard and being unable to create the lock file; only a
// lock held by someone else gives false.
bool SingleInstance::lockLibrary()
{
    if (m_libraryFolder.isEmpty())
        return true;
    // The folder is made as start-up would make it: the lock is the first file in it.
    if (!makeOwnerOnlyFolder(m_libraryFolder))
        log().warning(QStringLiteral("Could not make the data folder private: ") + m_libraryFolder);
    m_libraryLock = std::make_unique<QLockFile>(libraryLockPath());
    m_libraryLock->setStaleLockTime(0);
    if (m_libraryLock->tryLock(0)) {
        // Only after tryLock does the file exist and belong to this process, so its permissions
        // are narrowed here.
        restrictToOwner(libraryLockPath());
        return true;
    }
    if (m_libraryLock->error() != QLockFile::LockFailedError) {
        // A folder that cannot be written is no second instance; start-up
        // reports it when it opens the library there.
        log().warning(QStringLiteral("Could not lock the library folder"), libraryLockPath());
        m_libraryLock.reset();
        return true;
    }
    // The holder is read through the lock object and so has to be copied before the reset.
    // m_holder then serves both the log line and libraryHolder().
    m_libraryLock->getLockInfo(&m_holder.pid, &m_holder.hostname, &m_holder.appName);
    m_libraryLock.reset();
    log().severe(QStringLiteral("The library is in use by another instance (process %1 on %2)")
                     .arg(m_holder.pid)
                     .arg(m_holder.hostname));
    return false;
}

// Call it only with the session's lock held: removeServer deletes the socket file unconditionally
// and would otherwise cut off an instance that is running.
bool SingleInstance::listen()
{
    // A socket file left by a crash would refuse the listen.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath())) {
        log().severe(QStringLiteral("Cannot listen for a second start"), m_server.errorString());
        return false;
    }
    return true;
}

bool SingleInstance::handOver(const QStringList &arguments)
{
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(a.toStdString());
    InstanceMessage message;
    // Arguments that hold no known command mean show.
    message.command = instanceCommandOf(arguments).value_or(InstanceCommand::show);
    // Only a single link argument travels; a link of another scheme is not ours to hand on.
    if (runner::isAppLinkArgument(args) && parseAppLink(arguments.first()))
        message.link = arguments.first();
    const QByteArray encoded = encodeInstanceMessage(message);
    // The deadline is 4 * 3000 = 12000 ms and is tested only between attempts. At least one
    // attempt is made, and the last may run past the deadline.
    const QDeadlineTimer deadline(kHandOverDeadlineMs);
    do {
        if (sendOnce(encoded))
            return true;
        QThread::msleep(kAttemptPauseMs);
    } while (!deadline.hasExpired());
    log().severe(QStringLiteral("Another instance holds the lock but does not answer"));
    return false;
}

bool SingleInstance::sendOnce(const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(kReplyTimeoutMs))
        return false;
    // The reply may come in pieces, so it is collected until the 3 bytes of the acknowledgement
    // are there. The wait also ends when the other side closes or stays silent.
    while (socket.bytesAvailable() < kAck.size() && socket.waitForReadyRead(kReplyTimeoutMs)) {
    }
    // A connection that was refused or dropped yields no acknowledgement, which counts as failure
    // and lets handOver try again.
    return socket.readAll() == kAck;
}

void SingleInstance::drop(QLocalSocket *socket, const QString &why)
{
    log().warning(why);
    // take gives a null pointer for a socket that was never entered, as when readFrom refuses one
    // beyond the limit.
    if (QTimer *timer = m_pending.take(socket))
        timer->stop();
    // Cuts the handlers bound to this object first, so that abort cannot lead back into them. The
    // entry in m_pending is already gone, so the destroyed handler is not missed.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (m_pending.size() >= kMaxPendingConnections) {
        drop(socket, QStringLiteral("Refused a connection on the instance socket: too many are waiting"));
        return;
    }
    // The timer is a child of the socket and is deleted with it.
    auto *timer = new QTimer(socket);
    m_pending.insert(socket, timer);
    // Covers a peer that leaves before sending a message: its socket is deleted, and the entry
    // must go too or it would keep one of the places for good. The pointer serves only as a key
    // here and is not dereferenced.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, socket] { drop(socket, QStringLiteral("Closed a connection on the instance socket that sent no message")); });
    timer->start(m_messageTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timer] {
        // readyRead may bring only part of a message. Until the newline arrives the bytes stay
        // buffered in the socket, and the size check keeps a sender without a newline from filling
        // memory.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxInstanceMessage)
                drop(socket, QStringLiteral("Dropped an oversized message on the instance socket"));
            return;
        }
        const QByteArray line = socket->readLine(kMaxInstanceMessage + 1);
        const auto message = decodeInstanceMessage(line);
        if (!message) {
            drop(socket, QStringLiteral("Dropped a malformed message on the instance socket"));
            return;
        }
        // One message per connection: what follows it is not read.
        timer->stop();
        // Frees the place at once. It is done by hand because the next line also removes the
        // destroyed handler that would do it.
        m_pending.remove(socket);
        socket->disconnect(this);
        // The acknowledgement goes out before the signal is emitted, so the second start need not
        // wait for the window's work. It confirms that the command was received, not that it was
        // carried out.
        socket->write(kAck);
        socket->flush();
        // Closes only after pending bytes are written; the disconnected handler connected to the
        // socket itself then deletes it.
        socket->disconnectFromServer();
        switch (message->command) {
        case InstanceCommand::show:
            log().info(QStringLiteral("A second start asked to show the window"));
            emit showRequested(message->link);
            break;
        case InstanceCommand::hide:
            log().info(QStringLiteral("A second start asked to hide the window"));
            emit hideRequested();
            break;
        case InstanceCommand::toggle:
            log().info(QStringLiteral("A second start asked to toggle the window"));
            emit toggleRequested();
            break;
        }
    });
}
