/*
 * Prepares authorised requests to the sync service, lets coroutines wait for their replies, and
 * turns failed replies into exceptions. The waits share one pattern: Qt signals notify a Wakeup,
 * and the coroutine rechecks the reply's state after each wake. They return normally even when the
 * request failed or was aborted, so the caller inspects the reply afterwards, with clientError for
 * transport failures and describeErrorBody for an error answer.
 */
#include "synchttp.h"

#include "sync/abortcontroller.h"
#include "sync/wakeup.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QSysInfo>

namespace synchttp {

namespace {
constexpr char kProductToken[] = "brindlewick-sync";
constexpr char kProductVersion[] = "1.0.0";

QString operatingSystemName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QSysInfo::kernelType();
#endif
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

QString userAgent()
{
    static const QString agent = QLatin1String(kProductToken) + QLatin1Char('/') + QLatin1String(kProductVersion)
                                 + QStringLiteral(" Qt/") + QString::fromLatin1(qVersion()) + QLatin1Char(' ')
                                 + operatingSystemName();
    return agent;
}

// serviceRequest puts the token into a header, so plain http is limited to hosts where the traffic
// stays on this machine.
QUrl serviceUrl(const PowerSyncCredentials &credentials, const QString &relative)
{
    const QUrl url = credentials.resolve(relative);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        throw ArgumentError(QStringLiteral("The sync endpoint is not a valid address"));
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return url;
    throw ArgumentError(QStringLiteral("The sync endpoint must use https (plain http only for loopback hosts): ")
                        + url.host());
}

QNetworkRequest serviceRequest(const QUrl &url, const PowerSyncCredentials &credentials, const QString &agent)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Token " + credentials.token.toUtf8());
    request.setRawHeader("User-Agent", agent.toUtf8());
    return request;
}

// Call this once the reply exists. The reply is the connection's context object, so the connection
// goes away with it and the captured pointer is not used after its deletion.
void bindAbort(QNetworkReply *reply, const std::shared_ptr<AbortController> &abort)
{
    if (!abort)
        return;
    QObject::connect(abort.get(), &AbortController::abortRequested, reply, [reply] { reply->abort(); });
    // A signal emitted before the connect is not repeated, so an abort that came earlier has to be
    // caught by its state.
    if (abort->isAborted())
        reply->abort();
}

QCoro::Task<void> waitFinished(QPointer<QNetworkReply> reply)
{
    if (!reply || reply->isFinished())
        co_return;
    // The lambda holds its own share of the Wakeup, so a late signal still finds it alive after
    // the coroutine has ended.
    auto wake = std::make_shared<Wakeup>();
    QObject::connect(reply.data(), &QNetworkReply::finished, reply.data(), [wake] { wake->notify(); });
    // The QPointer turns null if the reply is deleted during the wait, so it is tested again
    // before each use.
    while (reply && !reply->isFinished())
        co_await wake->wait();
}

// Returning does not mean a head arrived: a deleted, finished or aborted reply ends the wait as
// well, possibly without a status code.
QCoro::Task<void> waitHead(QPointer<QNetworkReply> reply, std::shared_ptr<AbortController> abort)
{
    const auto ready = [&reply, &abort] {
        return !reply || reply->isFinished() || (abort && abort->isAborted())
               || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    };
    auto wake = std::make_shared<Wakeup>();
    QNetworkReply *r = reply.data();
    const auto notify = [wake] { wake->notify(); };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, notify);
    QObject::connect(r, &QNetworkReply::readyRead, r, notify);
    QObject::connect(r, &QNetworkReply::finished, r, notify);
    if (abort)
        QObject::connect(abort.get(), &AbortController::abortRequested, r, notify);
    // The state is tested before the first wait, so a head that arrived before the signals were
    // connected does not leave the coroutine waiting.
    while (!ready())
        co_await wake->wait();
}

HttpClientException clientError(const QNetworkReply &reply)
{
    // This is the error code QNetworkReply::abort() produces, which separates our own cancellation
    // from a broken connection.
    const bool aborted = reply.error() == QNetworkReply::OperationCanceledError;
    return HttpClientException(aborted ? QStringLiteral("The request was aborted") : reply.errorString(), aborted);
}

// Gives 0 when no status line was received, since the attribute is then invalid.
int statusCode(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString reasonPhrase(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

SyncResponseException describeErrorBody(int status, const QString &phrase, const QByteArray &body)
{
    // Stateless makes a sequence cut off at the end of the body an error, rather than something
    // held back for a next chunk. hasError is meaningful only after the conversion to QString in
    // the next statement, which does the decoding.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // An empty body is not valid JSON either, so it ends here with the phrase alone.
    if (decoder.hasError() || parseError.error != QJsonParseError::NoError)
        return SyncResponseException(status, phrase);
    QString detail = text;
    const QJsonValue error = doc.isObject() ? doc.object().value(QLatin1String("error")) : QJsonValue();
    if (error.isObject()) {
        const QJsonObject e = error.toObject();
        const QJsonValue code = e.value(QLatin1String("code"));
        const QJsonValue description = e.value(QLatin1String("description"));
        // Without both strings the whole body text stays as the detail. With phrase
        // "Unauthorized", code "X1", name "Expired", description "Too old" and details "1h", the
        // result is "Unauthorized: X1(Expired): Too old, 1h"; the exception then puts the status
        // number in front.
        if (code.isString() && description.isString()) {
            detail = code.toString();
            if (e.value(QLatin1String("name")).isString())
                detail += QLatin1Char('(') + e.value(QLatin1String("name")).toString() + QLatin1Char(')');
            detail += QStringLiteral(": ") + description.toString();
            if (e.value(QLatin1String("details")).isString())
                detail += QStringLiteral(", ") + e.value(QLatin1String("details")).toString();
        }
    }
    return SyncResponseException(status, phrase + QStringLiteral(": ") + detail);
}

} // namespace synchttp
