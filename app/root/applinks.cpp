/*
 * Checks text as a link, announces it by signal and keeps it in a list while nothing is connected,
 * so a receiver that comes late connects first and then calls takePending.
 */
#include "applinks.h"

#include "core/log.h"
#include "root/urlprotocol.h"

std::optional<QUrl> parseAppLink(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxAppLinkLength)
        return std::nullopt;
    // Format characters, such as zero-width and direction marks, are invisible in shown text, so
    // they are refused along with control characters.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String(kUrlScheme), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

QString loggableLink(const QUrl &link)
{
    QUrl shown = link.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!shown.userInfo().isEmpty())
        shown.setUserInfo(QStringLiteral("***"));
    return shown.toString();
}

AppLinks &AppLinks::instance()
{
    static AppLinks links;
    return links;
}

bool AppLinks::deliver(const QString &text)
{
    const auto link = parseAppLink(text);
    const auto &log = logging::logger(QStringLiteral("AppLinks"));
    if (!link) {
        log.warning(QStringLiteral("Ignored a link that is not a brindlewick link"));
        return false;
    }
    log.info(QStringLiteral("Incoming link: ") + loggableLink(*link));
    // With a receiver connected the link goes out by signal alone, so takePending does not hand it
    // out a second time.
    if (receivers(SIGNAL(linkReceived(QUrl))) == 0)
        m_pending << *link;
    emit linkReceived(*link);
    return true;
}

QList<QUrl> AppLinks::takePending()
{
    QList<QUrl> out;
    out.swap(m_pending);
    return out;
}
