#include "privacy.h"

QString maskId(const QString &id)
{
    constexpr int kShown = 4;
    if (id.size() <= kShown * 2)
        return QStringLiteral("***");
    return id.left(kShown) + QChar(0x2026) + id.right(kShown);
}
