/*
 * Answers from Qt's resource system on each call, keeping no result.
 */
#include "library/homepages.h"

#include "core/log.h"

#include <QFile>

bool homepages::exists(const QString &page)
{
    // The leading colon means resources, not disk: kWelcome becomes
    // ":/Brindlewick/WelcomePage.qml".
    if (QFile::exists(QStringLiteral(":/Brindlewick/") + page))
        return true;
    logging::logger(QStringLiteral("HomeScreen")).warning(QStringLiteral("Page not available: ") + page);
    return false;
}
