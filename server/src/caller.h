#pragma once
// Who a request speaks for: the anonymous role (publishable key as bearer) or a signed-in user
// named by a verified access token.

#include <QJsonObject>
#include <QString>

struct Caller {
    // "anon" or "authenticated": the only roles a request may switch to.
    QString role = QStringLiteral("anon");
    QString userId;
    QString email;
    QString sessionId;
    QJsonObject claims;
    long long expiresAt = 0;

    bool isAuthenticated() const { return role == QLatin1String("authenticated") && !userId.isEmpty(); }
};
