// A GlobalShortcuts backend of the tests' own, behind the documented
// org.freedesktop.impl.portal.GlobalShortcuts interface, for the real
// xdg-desktop-portal to use as a desktop's backend (tests/desktop/portals/).
// It binds what it is asked to, reporting the preferred trigger with a mark of
// its own ("Test desktop: CTRL+SHIFT+p") so a test can tell the desktop's text
// from the app's, and answers the test over a control interface: press the
// bound shortcut (Activated), change its trigger as the desktop's dialog would
// (ShortcutsChanged), refuse the next binding, and say what it was asked.
#include "portalshortcuts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QSet>

#include <cstdio>

namespace {
const QString kBackendName = QStringLiteral("org.freedesktop.impl.portal.desktop.brindlewicktest");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kImpl = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");
const QString kControlPath = QStringLiteral("/test");
} // namespace

// A session the portal opened for an app; the portal closes it through here.
class Session final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")

public:
    Session(QString path, QSet<QString> *closed) : m_path(std::move(path)), m_closed(closed) {}

public slots:
    void Close()
    {
        m_closed->insert(m_path);
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
    QSet<QString> *m_closed;
};

class Backend final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version CONSTANT)

public:
    uint version() const { return 1; }

    QString lastSession;
    QString lastPreferred;
    QString lastDescription;
    int sessions = 0;
    // The paths of the sessions closed so far.
    QSet<QString> closed;
    bool refuseNext = false;

public slots:
    uint CreateSession(const QDBusObjectPath &, const QDBusObjectPath &session, const QString &, const QVariantMap &,
                       QVariantMap &results)
    {
        ++sessions;
        auto *object = new Session(session.path(), &closed);
        object->setParent(this);
        QDBusConnection::sessionBus().registerObject(session.path(), object, QDBusConnection::ExportAllSlots);
        results.insert(QStringLiteral("session_handle"), session.path());
        return 0;
    }

    uint BindShortcuts(const QDBusObjectPath &, const QDBusObjectPath &session, const QList<PortalShortcut> &shortcuts,
                       const QString &, const QVariantMap &, QVariantMap &results)
    {
        if (std::exchange(refuseNext, false))
            return 2;
        PortalShortcutList bound;
        for (const PortalShortcut &s : shortcuts) {
            lastPreferred = s.properties.value(QStringLiteral("preferred_trigger")).toString();
            lastDescription = s.properties.value(QStringLiteral("description")).toString();
            bound << PortalShortcut{
                s.id,
                {{QStringLiteral("description"), lastDescription},
                 {QStringLiteral("trigger_description"), QStringLiteral("Test desktop: ") + lastPreferred}}};
        }
        lastSession = session.path();
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        return 0;
    }

    uint ListShortcuts(const QDBusObjectPath &, const QDBusObjectPath &, QVariantMap &) { return 0; }
};

// What the test asks of the desktop.
class Control final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brindlewick.test.PortalBackend")

public:
    explicit Control(Backend *backend) : m_backend(backend) {}

public slots:
    // The user presses the bound key.
    void Press(const QString &shortcutId)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kImpl, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(m_backend->lastSession)) << shortcutId
               << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
    }
    // The user picks another key in the desktop's settings.
    void Change(const QString &shortcutId, const QString &trigger)
    {
        const PortalShortcutList changed{{shortcutId,
                                          {{QStringLiteral("description"), m_backend->lastDescription},
                                           {QStringLiteral("trigger_description"), trigger}}}};
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kImpl, QStringLiteral("ShortcutsChanged"));
        signal << QVariant::fromValue(QDBusObjectPath(m_backend->lastSession)) << QVariant::fromValue(changed);
        QDBusConnection::sessionBus().send(signal);
    }
    void RefuseNext() { m_backend->refuseNext = true; }
    QString LastPreferredTrigger() const { return m_backend->lastPreferred; }
    QString LastDescription() const { return m_backend->lastDescription; }
    QString LastSession() const { return m_backend->lastSession; }
    int Sessions() const { return m_backend->sessions; }
    // Whether the portal closed the session at this path (a session of an earlier test may close late).
    bool IsClosed(const QString &session) const { return m_backend->closed.contains(session); }

private:
    Backend *m_backend;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerPortalShortcutTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Backend backend;
    Control control(&backend);
    if (!bus.registerObject(kPath, &backend, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
        || !bus.registerObject(kControlPath, &control, QDBusConnection::ExportAllSlots)
        || !bus.registerService(kBackendName)) {
        std::fprintf(stderr, "backend: could not take %s: %s\n", qPrintable(kBackendName),
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "portalshortcutsbackend.moc"
