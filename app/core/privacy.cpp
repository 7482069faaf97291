/*
 * Cuts identifiers down to a few characters, or to "***" when there is too little to cut.
 */
#include "privacy.h"

QString maskId(const QString &id)
{
    constexpr int kShown = 4;
    if (id.size() <= kShown * 2)
        return QStringLiteral("***");
    return id.left(kShown) + QChar(0x2026) + id.right(kShown);
}

QString maskEmail(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return QStringLiteral("***");
    const QString domain = email.mid(at + 1);
    // The last dot splits off the ending: "mail.example.com" gives "mail.example" and ".com",
    // while a domain without a dot stays whole as host.
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    const QString host = dot > 0 ? domain.left(dot) : domain;
    const QString tld = dot > 0 ? domain.mid(dot) : QString();
    return email.left(1) + QStringLiteral("***@") + host.left(1) + QStringLiteral("***") + tld;
}
