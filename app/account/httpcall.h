#pragma once
// One HTTP exchange with a JSON (or empty) body, awaited.

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <chrono>
#include <optional>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

struct HttpResult {
    int status = 0; // 0 when no answer came (network error)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString networkError;
    QByteArray header(const QByteArray &name) const;
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    bool ok() const { return status >= 200 && status < 300; }
    // The wait a Retry-After header asks for (delay seconds or an HTTP date); none without a usable one.
    std::optional<std::chrono::milliseconds> retryAfter() const;
};

inline constexpr int kHttpTimeoutMs = 30000;

QCoro::Task<HttpResult> httpCall(QNetworkAccessManager &nam, QByteArray method, QNetworkRequest request,
                                 QByteArray body = {});
