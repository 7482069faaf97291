#pragma once
// The desktop's sleep and wake on Linux: logind's PrepareForSleep signal on
// the system bus (org.freedesktop.login1.Manager), true before the machine
// sleeps and false once it has woken. Each becomes the power event the sync
// service's listener knows: "sleep" and "woke_up". Without a system bus or
// a login manager the watch stays silent.

#include <QDBusConnection>
#include <QObject>

class LogindSleepWatch : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.login1";
    static constexpr const char *kPath = "/org/freedesktop/login1";
    static constexpr const char *kInterface = "org.freedesktop.login1.Manager";

    explicit LogindSleepWatch(QDBusConnection bus, QObject *parent = nullptr);
    // False when the bus could not be reached or the signal not followed.
    bool isWatching() const { return m_watching; }

signals:
    void powerEvent(const QString &event);

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    bool m_watching = false;
};
