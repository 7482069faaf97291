/*
 * Turns table, procedure and function calls into HTTP requests. The public methods check names and
 * build a URL and body; table calls go through tableUrl and encodeFilter, which put the filters
 * into the query. Everything then passes through send, which authorizes the request, repeats it
 * while the backend is busy and parses the answer. A bad name or a lost network raises
 * AppException, an error status RestException.
 */
#include "restclient.h"

#include "account/authclient.h"
#include "account/httpcall.h"
#include "core/log.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QNetworkRequest>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("SupabaseService")); }

// A backend too busy to take a request's body answers 503 with Retry-After and does not read it:
// the request goes again after the wait it asks, this many times, when the wait is short enough to
// hold a call for. Past that the call fails as any 503 does, and an upload stays queued.
constexpr int kBusyRetries = 3;
constexpr std::chrono::milliseconds kLongestBusyWait(30000);

// Encodes the characters that would end a query parameter: a&b becomes a%26b.
QString percent(const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// Only names of our own tables and columns go into a path or a key.
void requireIdentifier(const QString &name)
{
    for (QChar c : name) {
        // isLetterOrNumber accepts letters of any script, so the second test limits names to
        // ASCII. Dots, commas and spaces are refused as well.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            throw AppException(QStringLiteral("Not a table or column name: ") + name);
    }
    if (name.isEmpty())
        throw AppException(QStringLiteral("Empty table or column name"));
}

} // namespace

QString encodeFilter(const RestFilter &f)
{
    requireIdentifier(f.column);
    // value(0) yields an empty text for an empty list instead of reading out of range.
    if (f.op == RestFilter::Op::eq)
        return f.column + QStringLiteral("=eq.") + percent(f.values.value(0));
    if (f.op == RestFilter::Op::isNull)
        return f.column + QStringLiteral("=is.null");
    QStringList quoted;
    for (QString v : f.values) {
        // Backslashes go first; the other way round, the ones added before quotes would be
        // doubled. The text a"b ends up as "a\"b", and a comma or bracket inside the quotes does
        // not split the list.
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        v.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    }
    return f.column + QStringLiteral("=in.") + percent(QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QUrl RestClient::tableUrl(const QString &table, const QList<RestFilter> &filters, const QStringList &extra) const
{
    requireIdentifier(table);
    QUrl url = m_auth.config().restUrl();
    url.setPath(url.path() + QLatin1Char('/') + table);
    QStringList parts = extra;
    for (const RestFilter &f : filters)
        parts << encodeFilter(f);
    // The parts are already in URL form; strict mode does not try to repair them.
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QCoro::Task<QJsonValue> RestClient::send(QByteArray method, QUrl url, QByteArray body, QByteArray prefer)
{
    HttpResult result;
    for (int attempt = 0;; ++attempt) {
        // Asked for each attempt: a wait may outlast the access token.
        auto authorized = m_auth.authorizedRequest(url);
        QNetworkRequest request = co_await std::move(authorized);
        if (!prefer.isEmpty())
            request.setRawHeader("Prefer", prefer);
        auto call = httpCall(m_auth.network(), method, request, body);
        result = co_await std::move(call);
        const auto wait = result.status == 503 ? result.retryAfter() : std::nullopt;
        // Attempts 0, 1 and 2 may wait and repeat, attempt 3 may not, so a request goes out four
        // times at most. A wait of exactly 30000 ms is still kept, a longer one is not. The 503
        // then falls through to the error branch below.
        if (!wait || *wait > kLongestBusyWait || attempt == kBusyRetries)
            break;
        log().info(QStringLiteral("The backend is busy; sending the request again in %1 ms").arg(wait->count()));
        auto pause = QCoro::sleepFor(*wait);
        co_await std::move(pause);
    }
    // Status 0 means no HTTP answer arrived, so this is settled before the body is parsed.
    if (result.status == 0)
        throw AppException(QStringLiteral("Network error: ") + result.networkError, QStringLiteral("NetworkException"));
    const QJsonDocument doc = result.json();
    if (!result.ok()) {
        const QJsonObject e = doc.object();
        // An error body that is not a JSON object reads as an empty one, which gives the default
        // message and empty details. The code goes through a variant because it may be a number or
        // a string.
        throw RestException(e.value(QLatin1String("message")).toString(QStringLiteral("Request failed")),
                            e.value(QLatin1String("code")).toVariant().toString(), result.status,
                            e.value(QLatin1String("details")).toString(), e.value(QLatin1String("hint")).toString());
    }
    if (doc.isArray())
        co_return doc.array();
    if (doc.isObject())
        co_return doc.object();
    // Plain JSON scalars (an RPC's count) do not parse as documents.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + result.body + "]");
    // A body of 42 is parsed as [42] and returned as 42. An empty body becomes an empty array and
    // so a null value, as does text that is not JSON.
    co_return wrapped.isArray() && !wrapped.array().isEmpty() ? wrapped.array().first() : QJsonValue();
}

QCoro::Task<QJsonValue> RestClient::rpc(QString name, QJsonObject params)
{
    requireIdentifier(name);
    auto s = send("POST", m_auth.config().rpcUrl(name), QJsonDocument(params).toJson(QJsonDocument::Compact), {});
    co_return co_await std::move(s);
}

QCoro::Task<QJsonArray> RestClient::select(QString table, QString columns, QList<RestFilter> filters, QString order,
                                           int limit, int offset)
{
    QStringList extra;
    QStringList cols = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The list may have spaces after its commas. Apart from the star, plain column names alone
    // pass, so casts and embedded tables are refused.
    for (QString &c : cols) {
        c = c.trimmed();
        if (c != QLatin1String("*"))
            requireIdentifier(c);
    }
    extra << QStringLiteral("select=") + (cols.isEmpty() ? QStringLiteral("*") : cols.join(QLatin1Char(',')));
    if (!order.isEmpty()) {
        // For id.asc the part before the first dot, id, is checked; the whole text is then
        // encoded.
        const QString column = order.section(QLatin1Char('.'), 0, 0);
        requireIdentifier(column);
        extra << QStringLiteral("order=") + percent(order);
    }
    if (limit >= 0)
        extra << QStringLiteral("limit=%1").arg(limit);
    if (offset > 0)
        extra << QStringLiteral("offset=%1").arg(offset);
    auto s = send("GET", tableUrl(table, filters, extra), {}, {});
    const QJsonValue v = co_await std::move(s);
    co_return v.toArray();
}

QCoro::Task<void> RestClient::upsert(QString table, QJsonArray rows, QString onConflict, QStringList columns)
{
    // Takes a single column: a comma-separated list would fail this check.
    requireIdentifier(onConflict);
    QStringList extra{QStringLiteral("on_conflict=") + onConflict};
    if (!columns.isEmpty()) {
        QStringList quoted;
        for (const QString &c : columns) {
            requireIdentifier(c);
            quoted << QLatin1Char('"') + c + QLatin1Char('"');
        }
        extra << QStringLiteral("columns=") + percent(quoted.join(QLatin1Char(',')));
    }
    auto s = send("POST", tableUrl(table, {}, extra), QJsonDocument(rows).toJson(QJsonDocument::Compact),
                  "resolution=merge-duplicates");
    co_await std::move(s);
}

// The filters alone choose the rows; an empty list adds no condition to the request. The same
// holds for remove.
QCoro::Task<void> RestClient::patch(QString table, QJsonObject values, QList<RestFilter> filters)
{
    auto s = send("PATCH", tableUrl(table, filters, {}), QJsonDocument(values).toJson(QJsonDocument::Compact), {});
    co_await std::move(s);
}

QCoro::Task<void> RestClient::remove(QString table, QList<RestFilter> filters)
{
    auto s = send("DELETE", tableUrl(table, filters, {}), {}, {});
    co_await std::move(s);
}

QCoro::Task<QJsonValue> RestClient::function(QString name, QJsonObject body)
{
    requireIdentifier(name);
    auto s = send("POST", m_auth.config().functionsUrl(name), QJsonDocument(body).toJson(QJsonDocument::Compact), {});
    co_return co_await std::move(s);
}
