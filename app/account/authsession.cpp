/*
 * Turns the auth service's JSON into AuthUser and AuthSession values and back.
 * AuthSession::fromJson accepts both a fresh answer from the service and the form its own toJson
 * wrote, so a kept session goes through the same checks as a new one. Both session methods
 * delegate the nested `user` object to AuthUser. The current time is passed in by the caller,
 * which keeps parsing and the expiry test independent of the clock.
 */
#include "authsession.h"

#include <QDateTime>
#include <QJsonArray>

qint64 currentEpochSeconds() { return QDateTime::currentSecsSinceEpoch(); }

AuthUser AuthUser::fromJson(const QJsonObject &json)
{
    AuthUser u;
    u.id = json.value(QLatin1String("id")).toString();
    // Email stays unset when it is missing or null, so toJson leaves the key out again instead of
    // writing an empty address.
    if (json.value(QLatin1String("email")).isString())
        u.email = json.value(QLatin1String("email")).toString();
    u.userMetadata = json.value(QLatin1String("user_metadata")).toObject().toVariantMap();
    u.appMetadata = json.value(QLatin1String("app_metadata")).toObject().toVariantMap();
    const QJsonValue ids = json.value(QLatin1String("identities"));
    // An absent list and an empty one stay distinct: without an array `identities` is unset, while
    // `[]` gives a set but empty list.
    if (ids.isArray()) {
        QList<AuthIdentity> list;
        for (const QJsonValue &v : ids.toArray()) {
            const QJsonObject o = v.toObject();
            list.append({o.value(QLatin1String("provider")).toString(),
                         o.value(QLatin1String("identity_data")).toObject().toVariantMap()});
        }
        u.identities = list;
    }
    return u;
}

QJsonObject AuthUser::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("user_metadata"), QJsonObject::fromVariantMap(userMetadata)},
                  {QStringLiteral("app_metadata"), QJsonObject::fromVariantMap(appMetadata)}};
    if (email)
        o.insert(QStringLiteral("email"), *email);
    if (identities) {
        QJsonArray list;
        for (const AuthIdentity &i : *identities)
            list.append(QJsonObject{{QStringLiteral("provider"), i.provider},
                                    {QStringLiteral("identity_data"), QJsonObject::fromVariantMap(i.identityData)}});
        o.insert(QStringLiteral("identities"), list);
    }
    return o;
}

bool AuthSession::isExpired(qint64 nowSeconds) const
{
    // With expiresAt 1000, a clock of 970 leaves exactly 30 seconds and the session still counts
    // as valid; at 971 it is expired. A session without an end time never expires here.
    return expiresAt && *expiresAt - nowSeconds < kSessionExpiryMarginSeconds;
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &json, qint64 nowSeconds)
{
    AuthSession s;
    s.accessToken = json.value(QLatin1String("access_token")).toString();
    s.refreshToken = json.value(QLatin1String("refresh_token")).toString();
    s.tokenType = json.value(QLatin1String("token_type")).toString();
    // The access token and the user are required; a missing refresh token is let through as an
    // empty string.
    if (s.accessToken.isEmpty() || !json.value(QLatin1String("user")).isObject())
        return std::nullopt;
    // The absolute time wins. The relative one is counted from nowSeconds: 3600 at a clock of 1000
    // gives 4600. A value that is not a JSON number is ignored.
    if (json.value(QLatin1String("expires_at")).isDouble())
        s.expiresAt = qint64(json.value(QLatin1String("expires_at")).toDouble());
    else if (json.value(QLatin1String("expires_in")).isDouble())
        s.expiresAt = nowSeconds + qint64(json.value(QLatin1String("expires_in")).toDouble());
    s.user = AuthUser::fromJson(json.value(QLatin1String("user")).toObject());
    if (s.user.id.isEmpty())
        return std::nullopt;
    return s;
}

QJsonObject AuthSession::toJson() const
{
    QJsonObject o{{QStringLiteral("access_token"), accessToken},
                  {QStringLiteral("refresh_token"), refreshToken},
                  {QStringLiteral("token_type"), tokenType},
                  {QStringLiteral("user"), user.toJson()}};
    // Only the absolute time is written, since a relative one would start afresh each time the
    // kept session is read.
    if (expiresAt)
        o.insert(QStringLiteral("expires_at"), double(*expiresAt));
    return o;
}
