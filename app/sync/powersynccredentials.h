#pragma once
// What the sync client needs to reach the sync service: its address, the
// token for it and whose token it is. The token never appears in the printed
// form or in any log.

#include "core/datetime.h"

#include <QString>
#include <QUrl>

#include <optional>

struct PowerSyncCredentials {
    QString endpoint;
    QString token;
    QString userId;
    std::optional<DateTime> expiresAt;

    // The endpoint resolved with a relative path ("sync/stream").
    QUrl resolve(const QString &relativePath) const;
    // The printed form masks the user id; the token is never printed.
    QString toString() const;
    friend bool operator==(const PowerSyncCredentials &, const PowerSyncCredentials &) = default;
};
