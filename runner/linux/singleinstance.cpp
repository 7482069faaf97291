#include "singleinstance.h"

#include "common/applink.h"
#include "core/log.h"
#include "root/applinks.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kReplyTimeoutMs = 2000;
// A first start that holds the lock but does not listen yet gets this long.
constexpr int kConnectAttempts = 10;
constexpr int kAttemptPauseMs = 200;
const QByteArray kAck = "ok\n";

const logging::Logger &log() { return logging::logger(QStringLiteral("SingleInstance")); }

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            readFrom(socket);
    });
}

SingleInstance::~SingleInstance() { m_server.close(); }

QString SingleInstance::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("brindlewick-%1.socket").arg(getuid()));
}

SingleInstance::Role SingleInstance::start(const QStringList &arguments)
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("brindlewick-%1.lock").arg(getuid())));
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return listen() ? Role::primary : Role::failed;
    return handOver(arguments) ? Role::handedOver : Role::failed;
}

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
    // Only a single link argument travels; a link of another scheme is not ours to hand on.
    if (runner::isAppLinkArgument(args) && parseAppLink(arguments.first()))
        message.link = arguments.first();
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(kConnectTimeoutMs)) {
            QThread::msleep(kAttemptPauseMs);
            continue;
        }
        socket.write(encodeInstanceMessage(message));
        if (!socket.waitForBytesWritten(kReplyTimeoutMs))
            return false;
        while (socket.bytesAvailable() < kAck.size() && socket.waitForReadyRead(kReplyTimeoutMs)) {
        }
        return socket.readAll() == kAck;
    }
    log().severe(QStringLiteral("Another instance holds the lock but does not answer"));
    return false;
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxInstanceMessage) {
                log().warning(QStringLiteral("Dropped an oversized message on the instance socket"));
                socket->abort();
            }
            return;
        }
        const QByteArray line = socket->readLine(kMaxInstanceMessage + 1);
        const auto message = decodeInstanceMessage(line);
        if (!message) {
            log().warning(QStringLiteral("Dropped a malformed message on the instance socket"));
            socket->abort();
            return;
        }
        socket->write(kAck);
        socket->flush();
        socket->disconnectFromServer();
        log().info(QStringLiteral("A second start asked to show the window"));
        emit showRequested(message->link);
    });
}
