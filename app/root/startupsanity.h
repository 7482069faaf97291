#pragma once
// The start-up sanity line of the hosted backend: what the client's session
// looks like, with every identifying text masked, so that a wrong backend
// address shows in the log. The access token itself is never logged. None of
// these functions throws; a parse failure gives null or a fixed placeholder.

#include <QString>
#include <QVariantMap>

#include <optional>

// What the sanity check reads of the backend client.
struct BackendSnapshot {
    bool initialized = false;
    // The configured project address.
    QString configuredUrl;
    // The current session's access token; none without a session.
    std::optional<QString> accessToken;
};

// "<empty>"; the first character and "***" up to 6 characters; else the first
// 6, "***" and the last 2.
QString maskText(const std::optional<QString> &text);
std::optional<QString> configuredBackendHost(const QString &configuredUrl);
// "<not-configured>", "<invalid-host>", or the host with its first label masked.
QString maskedBackendHost(const QString &configuredUrl);
std::optional<QString> issuerHost(const QString &issuer);
// UTC ISO-8601 of whole seconds; "<unknown>" for a non-number, "<invalid-exp>" out of range.
QString expiryIso(const QVariant &exp);
// The JSON object in the token's second part; none for anything else.
std::optional<QVariantMap> decodeJwtClaims(const QString &token);

// What the backend client holds now: configured or not, its address, the session's token.
BackendSnapshot currentBackendSnapshot();

// Logs on `SupabaseService`: "Startup sanity [<tag>]: ...".
void startupSanity(const QString &tag, const BackendSnapshot &backend);
