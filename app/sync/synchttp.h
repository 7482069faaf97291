#pragma once
// The HTTP pieces shared by the sync stream and the write-checkpoint
// request: the addresses (resolved against the credentials' endpoint, plain
// http only to a loopback host), the headers, the User-Agent, waiting for a
// reply, and the decoding of the service's error answers.

#include "sync/powersynccredentials.h"
#include "sync/syncerrors.h"

#include <QCoro/QCoroTask>

#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <memory>

class AbortController;
class QNetworkAccessManager;
class QNetworkReply;

namespace synchttp {

inline const QString kBsonStreamType = QStringLiteral("application/vnd.powersync.bson-stream");
inline const QString kAcceptStream =
    QStringLiteral("application/vnd.powersync.bson-stream;q=0.9,application/x-ndjson;q=0.8");

// "brindlewick-sync/<version> Qt/<version> <os>".
QString userAgent();

// The endpoint resolved with the relative address. Throws ArgumentError for
// an address that is neither https nor http to a loopback host.
QUrl serviceUrl(const PowerSyncCredentials &credentials, const QString &relative);
// Content-Type, Authorization "Token ..." and User-Agent.
QNetworkRequest serviceRequest(const QUrl &url, const PowerSyncCredentials &credentials, const QString &userAgent);

// Aborts the reply when the controller's abort is requested.
void bindAbort(QNetworkReply *reply, const std::shared_ptr<AbortController> &abort);
QCoro::Task<void> waitFinished(QPointer<QNetworkReply> reply);
// Until the answer's head (or the end, or the abort) is there.
QCoro::Task<void> waitHead(QPointer<QNetworkReply> reply, std::shared_ptr<AbortController> abort);

// A transport failure of a finished reply.
HttpClientException clientError(const QNetworkReply &reply);
int statusCode(const QNetworkReply &reply);
QString reasonPhrase(const QNetworkReply &reply);

// The error of a non-success answer: the reason phrase and the detail from
// a JSON body's `error` object ("code(name): description, details"), or
// the body text; the reason phrase alone for a body that is not JSON.
SyncResponseException describeErrorBody(int status, const QString &reasonPhrase, const QByteArray &body);

} // namespace synchttp
