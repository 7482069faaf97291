/*
 * Sends one HTTP request, awaits the reply and copies its status, body and headers into a plain
 * HttpResult. HTTP error statuses and network failures come back as values for the caller to
 * inspect, and retryAfter() interprets the wait a server asked for.
 */
#include "httpcall.h"

#include <QCoro/QCoroNetworkReply>
#include <QDateTime>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers) {
        // Header names ignore case in HTTP; when a name is repeated, the first one wins.
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

std::optional<std::chrono::milliseconds> HttpResult::retryAfter() const
{
    const QByteArray value = header("Retry-After").trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool number = false;
    const qint64 seconds = value.toLongLong(&number);
    // "120" gives 120000 ms; a negative number is treated as no header at all.
    if (number)
        return seconds >= 0 ? std::optional(std::chrono::milliseconds(seconds * 1000)) : std::nullopt;
    // The HTTP date form, "Wed, 21 Oct 2015 07:28:00 GMT", always in English and in UTC.
    QDateTime at =
        QLocale::c().toDateTime(QString::fromLatin1(value), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!at.isValid())
        return std::nullopt;
    // The quoted GMT in the format is matched as plain text and sets no zone, so the parsed time
    // would otherwise count as local time.
    at.setTimeSpec(Qt::UTC);
    // A date already past gives zero, meaning retry at once, not a negative wait.
    return std::chrono::milliseconds(std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(at)));
}

// Method, request and body are taken by value because the coroutine outlives the call expression;
// `nam` is a reference and must live until the reply has finished.
QCoro::Task<HttpResult> httpCall(QNetworkAccessManager &nam, QByteArray method, QNetworkRequest request, QByteArray body)
{
    request.setTransferTimeout(kHttpTimeoutMs);
    // Redirects are answers here (OAuth hands the code over in one).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await qCoro(reply).waitForFinished();
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    // Set only when no status arrived. A 404 or 500 leaves it empty, so callers look at the status
    // first.
    if (result.status == 0)
        result.networkError = reply->errorString();
    reply->deleteLater();
    co_return result;
}
