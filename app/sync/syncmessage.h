#pragma once
// The messages between the main thread and the sync worker: plain values,
// copied across, never shared. The verb says what a message is; the other
// fields are those its verb uses.

#include "sync/powersynccredentials.h"
#include "sync/syncstatus.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class MessagePort;

namespace verbs {
// worker to main
inline const QString kInit = QStringLiteral("init");
inline const QString kGetCredentialsCached = QStringLiteral("getCredentialsCached");
inline const QString kPrefetchCredentials = QStringLiteral("prefetchCredentials");
inline const QString kUploadCrud = QStringLiteral("uploadCrud");
inline const QString kStatus = QStringLiteral("status");
inline const QString kLog = QStringLiteral("log");
inline const QString kMutexAcquire = QStringLiteral("mutex:acquire");
inline const QString kMutexRelease = QStringLiteral("mutex:release");
// on the error port: the worker's uncaught error
inline const QString kError = QStringLiteral("error");
// main to worker
inline const QString kUpdate = QStringLiteral("update");
inline const QString kClose = QStringLiteral("close");
inline const QString kChangedSubscriptions = QStringLiteral("changed_subscriptions");
inline const QString kMutexGranted = QStringLiteral("mutex:granted");
// the answer to a remote call, on the caller's port
inline const QString kReply = QStringLiteral("reply");
} // namespace verbs

// A log record made on the worker, for the main thread's logger.
struct LogRecordCopy {
    int level = 0;
    QString message;
    QString loggerName;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// An error carried across: enough to raise the same kind on the other side.
struct RemoteError {
    // The error classes that the receiving side tells apart; anything else
    // arrives as an AppException with the sender's type name.
    enum class Kind { other, syncResponse, credentials, protocol, aborted, argument, format };
    Kind kind = Kind::other;
    QString typeName;
    QString message;
    int statusCode = 0;
    QString description;
    std::optional<QString> stackTrace;
};

struct RemoteCallReply {
    bool ok = false;
    std::optional<PowerSyncCredentials> credentials;
    std::optional<RemoteError> error;
};

struct SyncMessage {
    QString verb;
    // The reply channel of a remote call, or a lock request's id.
    qint64 id = 0;
    // A lock's name.
    QString name;
    // The invalidate flag of "prefetchCredentials".
    bool flag = false;
    // The worker's port ("init").
    std::shared_ptr<MessagePort> port;
    std::optional<SyncStatus> status;
    std::optional<LogRecordCopy> log;
    std::optional<RemoteCallReply> reply;
    QList<QPair<QString, QString>> subscriptions;
};

// The error in transferable form.
RemoteError remoteErrorFrom(const AppException &error);
// Raises the error as the kind it was.
[[noreturn]] void throwRemoteError(const RemoteError &error);
