/*
 * Subscribes once, at construction, to a D-Bus signal and re-emits its boolean as a text event;
 * m_watching keeps whether that subscription succeeded.
 */
#include "root/logindsleepwatch.h"

LogindSleepWatch::LogindSleepWatch(QDBusConnection bus, QObject *parent) : QObject(parent)
{
    m_watching = bus.isConnected()
                 && bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                                QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void LogindSleepWatch::onPrepareForSleep(bool sleeping)
{
    emit powerEvent(sleeping ? QStringLiteral("sleep") : QStringLiteral("woke_up"));
}
