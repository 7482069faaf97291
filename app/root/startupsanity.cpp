/*
 * Reduces the backend client's state to a few log lines. currentBackendSnapshot copies the address
 * and token out of the client, and startupSanity works on that copy alone: it logs the host, stops
 * when there is no session, then decodes the token's claims and compares the issuer's host with
 * the configured one. The helpers answer unreadable input with nullopt or a placeholder. The
 * token's signature is not checked, so the claims are fit for diagnosis, not for granting access.
 */
#include "startupsanity.h"

#include "account/authclient.h"
#include "account/backend.h"

#include "core/log.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

#include <cmath>

namespace {

constexpr qsizetype kShortText = 6;
constexpr qsizetype kKeptTail = 2;
// The range of a time value: plus or minus 8,640,000,000,000,000 ms.
constexpr double kMaxEpochMillis = 8.64e18;

std::optional<QString> hostOf(const QString &address)
{
    // An address without a scheme, such as "example.com", parses as a valid relative path with an
    // empty host, so validity alone is not enough.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

QString printed(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // Whole doubles print without exponent or fraction, 1700000000.0 as "1700000000"; the
        // bound keeps the cast to qint64 in range and exact.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return value.toString();
}

} // namespace

QString maskText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("<empty>");
    if (text->size() <= kShortText)
        return text->left(1) + QStringLiteral("***");
    return text->left(kShortText) + QStringLiteral("***") + text->right(kKeptTail);
}

std::optional<QString> configuredBackendHost(const QString &configuredUrl) { return hostOf(configuredUrl); }

QString maskedBackendHost(const QString &configuredUrl)
{
    const auto host = configuredBackendHost(configuredUrl);
    if (!host)
        return QStringLiteral("<not-configured>");
    QStringList labels = host->split(u'.');
    if (labels.isEmpty())
        return QStringLiteral("<invalid-host>");
    // Only the first label is masked: "abcdefghijkl.example.com" gives "abcdef***kl.example.com".
    // An empty label is skipped, or maskText would put "<empty>" into the host.
    if (!labels.first().isEmpty())
        labels.first() = maskText(labels.first());
    return labels.join(u'.');
}

std::optional<QString> issuerHost(const QString &issuer)
{
    if (issuer.isEmpty())
        return std::nullopt;
    return hostOf(issuer);
}

QString expiryIso(const QVariant &exp)
{
    const int type = exp.typeId();
    const bool isNumber = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
                          type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (!isNumber)
        return QStringLiteral("<unknown>");
    // Fractions are dropped before scaling: 90.7 becomes 90 s, then 90000 ms, and prints as
    // 1970-01-01T00:01:30.000Z.
    const double seconds = std::trunc(exp.toDouble());
    const double millis = seconds * 1000.0;
    // Must come before the cast to qint64, which is undefined for NaN or an out-of-range double.
    // NaN needs isfinite, as it passes the comparison.
    if (!std::isfinite(millis) || std::abs(millis) > kMaxEpochMillis)
        return QStringLiteral("<invalid-exp>");
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(millis), Qt::UTC);
    if (!time.isValid())
        return QStringLiteral("<invalid-exp>");
    return time.toString(Qt::ISODateWithMs);
}

std::optional<QVariantMap> decodeJwtClaims(const QString &token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() < 2)
        return std::nullopt;
    QByteArray payload = parts.at(1).toLatin1();
    // JWT parts come without base64 padding; a 10-character part gets two '=' to reach 12.
    while (payload.size() % 4 != 0)
        payload.append('=');
    // Without the abort flag Qt skips illegal characters and would return bytes from a garbled
    // part.
    const auto decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only when its result becomes a QString, so the explicit type matters:
    // with auto, hasError() below would be asked before any decoding.
    const QString text = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

BackendSnapshot currentBackendSnapshot()
{
    BackendSnapshot snapshot;
    // Without a client the defaults stand, and startupSanity reports "not initialized".
    if (const AuthClient *auth = backendAuth()) {
        snapshot.initialized = isBackendInitialized();
        snapshot.configuredUrl = auth->config().projectUrl.toString();
        if (const auto &session = auth->currentSession())
            snapshot.accessToken = session->accessToken;
    }
    return snapshot;
}

void startupSanity(const QString &tag, const BackendSnapshot &backend)
{
    const auto &log = logging::logger(QStringLiteral("SupabaseService"));
    const QString head = QStringLiteral("Startup sanity [") + tag;
    if (!backend.initialized) {
        log.info(head + QStringLiteral("]: Supabase not initialized"));
        return;
    }
    // An empty token still counts as a session; it then fails to decode and ends in the warning
    // below.
    const bool sessionPresent = backend.accessToken.has_value();
    log.info(head + QStringLiteral("]: host=") + maskedBackendHost(backend.configuredUrl) +
             QStringLiteral(" sessionPresent=") + (sessionPresent ? QStringLiteral("true") : QStringLiteral("false")));
    if (!sessionPresent)
        return;
    const auto claims = decodeJwtClaims(*backend.accessToken);
    if (!claims) {
        log.warning(head + QStringLiteral("]: failed to decode JWT claims"));
        return;
    }
    const QVariant iss = claims->value(QStringLiteral("iss"));
    const QVariant aud = claims->value(QStringLiteral("aud"));
    const QVariant exp = claims->value(QStringLiteral("exp"));
    const QVariant sub = claims->value(QStringLiteral("sub"));
    // A missing sub prints as "<empty>", while a JSON null is a valid QVariant and prints as
    // "n***".
    log.info(head + QStringLiteral("]: iss=") + printed(iss) + QStringLiteral(" aud=") + printed(aud) +
             QStringLiteral(" exp=") + printed(exp) + QStringLiteral(" expIso=") + expiryIso(exp) +
             QStringLiteral(" sub=") + maskText(sub.isValid() ? std::optional<QString>(printed(sub)) : std::nullopt));
    const auto configured = configuredBackendHost(backend.configuredUrl);
    const auto issuer = issuerHost(iss.isValid() && !iss.isNull() ? printed(iss) : QString());
    // Both hosts must be known; a missing or unparsable issuer raises no mismatch.
    if (configured && issuer && *configured != *issuer) {
        log.warning(head + QStringLiteral("]: host/issuer mismatch configuredHost=") + *configured +
                    QStringLiteral(" issuerHost=") + *issuer +
                    QStringLiteral(". Edge Function JWT verification may fail. Consider using the project-ref "
                                   "Supabase URL."));
    }
}
