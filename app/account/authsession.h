#pragma once
// The signed-in user and session as the backend's auth service hands them
// out. The session's JSON form is what the credential store keeps.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

struct AuthIdentity {
    QString provider;
    QVariantMap identityData;
};

struct AuthUser {
    QString id;
    std::optional<QString> email;
    QVariantMap userMetadata;
    QVariantMap appMetadata;
    std::optional<QList<AuthIdentity>> identities;

    static AuthUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct AuthSession {
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    std::optional<qint64> expiresAt; // seconds since the epoch
    AuthUser user;

    // Counts as expired when it ends less than 30 seconds from now.
    bool isExpired(qint64 nowSeconds) const;
    static std::optional<AuthSession> fromJson(const QJsonObject &json, qint64 nowSeconds);
    QJsonObject toJson() const;
};

inline constexpr qint64 kSessionExpiryMarginSeconds = 30;
qint64 currentEpochSeconds();
