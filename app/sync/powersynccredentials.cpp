#include "powersynccredentials.h"

namespace {
constexpr int kShownIdChars = 4;

// Enough of the id to tell two users apart in a log, not enough to name one.
QString maskedUserId(const QString &id)
{
    if (id.size() <= 3 * kShownIdChars)
        return QStringLiteral("***");
    return id.left(kShownIdChars) + QChar(0x2026) + id.right(kShownIdChars);
}
} // namespace

QUrl PowerSyncCredentials::resolve(const QString &relativePath) const
{
    return QUrl(endpoint).resolved(QUrl(relativePath));
}

QString PowerSyncCredentials::toString() const
{
    return QStringLiteral("PowerSyncCredentials<endpoint: ") + endpoint + QStringLiteral(" userId: ")
           + maskedUserId(userId) + QStringLiteral(" expiresAt: ")
           + (expiresAt ? expiresAt->toDisplayString() : QStringLiteral("null")) + QLatin1Char('>');
}
