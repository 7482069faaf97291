#pragma once
// Global hot keys through the XDG desktop portal's GlobalShortcuts interface,
// for Wayland sessions, where an X11 grab sees keys only while an X11 window
// has the focus. The portal binds shortcuts per session, once: registering a
// combination opens a session (CreateSession) and binds one shortcut,
// "toggle", with the combination as its preferred trigger (BindShortcuts);
// the desktop may show its own dialog and bind another key. The trigger it
// reports, at the binding and whenever the user changes it (ShortcutsChanged),
// is told through triggerChanged; Activated of that shortcut runs the key-down
// handler. Another combination closes the session and opens a new one.
// Every step answers later, through the portal's Request objects: a
// registration is accepted at once and a refusal is told through bindingFailed,
// the combination then going to the fallback facility where there is one.

#include "desktop/hotkeyfacility.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QVariantMap>

// One shortcut as the portal passes it: its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

inline QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(PortalShortcut)

// Registers the shortcut types with Qt D-Bus (once is enough; again is harmless).
inline void registerPortalShortcutTypes()
{
    // Qt registers the path type lazily, after the first object or slot that needs it has been refused.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

class SessionSummoning;

class PortalShortcuts : public QObject, public HotkeyFacility, protected QDBusContext {
    Q_OBJECT
public:
    // How long the start waits for the portal to say whether it offers the interface.
    static constexpr int kProbeTimeoutMs = 3000;
    static constexpr char kShortcutId[] = "toggle";

    // fallback: where the desktop refuses, the combination goes to it (the X11 grab, for X11 windows).
    explicit PortalShortcuts(QDBusConnection bus, HotkeyFacility *fallback = nullptr, QObject *parent = nullptr);
    ~PortalShortcuts() override;

    // Whether the session's portal offers GlobalShortcuts; asks it, waiting at most kProbeTimeoutMs.
    bool probe(QString *why = nullptr);

    std::optional<QString> registerHotkey(const Hotkey &hotkey, std::function<void()> onKeyDown) override;
    void unregisterHotkey(const Hotkey &hotkey) override;
    void unregisterAll() override;

    // The combination as the XDG shortcuts format writes it ("CTRL+SHIFT+p"); empty when it has no such form.
    static QString preferredTrigger(const Hotkey &hotkey);
    // What the desktop says triggers the shortcut; empty while none is bound.
    QString trigger() const { return m_trigger; }
    // The settings show the trigger the desktop reports, and the command once it refuses.
    void reportTo(SessionSummoning &summoning);

signals:
    void triggerChanged(const QString &trigger);
    void bindingFailed(const QString &why);

private slots:
    void onResponse(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                     const QVariantMap &options);
    // Spelled out: Qt D-Bus matches a slot's parameters by their registered type names.
    void onShortcutsChanged(const QDBusObjectPath &session, const QList<PortalShortcut> &shortcuts);

private:
    enum class Step { idle, creatingSession, binding, bound };
    // Calls a portal method that answers through a Request: its Response is awaited at the path the token makes.
    bool callWithRequest(const QString &method, const QList<QVariant> &arguments, const QString &token);
    QString requestPath(const QString &token) const;
    void bind();
    void closeSession();
    void releaseFallback();
    void fail(const QString &why);
    void setTrigger(const QString &trigger);
    void readShortcuts(const PortalShortcutList &shortcuts);

    QDBusConnection m_bus;
    HotkeyFacility *m_fallback;
    bool m_onFallback = false;
    Step m_step = Step::idle;
    std::optional<Hotkey> m_hotkey;
    std::function<void()> m_onKeyDown;
    QString m_requestPath;
    QString m_sessionPath;
    QString m_trigger;
};
