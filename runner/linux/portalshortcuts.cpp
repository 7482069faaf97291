/*
 * Binds one hot key through the desktop portal as a small asynchronous state machine over D-Bus.
 * registerHotkey starts it with CreateSession; the Response leads to bind, and the Response to
 * that leads to the bound step, in which onActivated runs the handler. One request is awaited at a
 * time, and m_requestPath names it, so an answer to an older request is recognised by its path and
 * ignored. Errors on the way end in fail, which closes the session and tries the fallback
 * facility. The slots and the reply watcher need a running event loop.
 */
#include "portalshortcuts.h"

#include "core/log.h"
#include "desktop/sessionsummoning.h"
#include "i18n/translationregistry.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <X11/Xlib.h>

namespace {

const logging::Logger &portalLog() { return logging::logger(QStringLiteral("HotkeyPortal")); }

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// Request and session tokens, unique in the process: a session closed a moment ago may still hold its name.
QString nextToken()
{
    // The process id separates processes and the counter separates calls. With pid 4711, the first
    // registration uses brindlewick4711_1 for its request, _2 for its session and _3 for the
    // binding; the next registration starts at _4.
    static int counter = 0;
    return QStringLiteral("brindlewick%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// A result that the portal documents as an object path but sends as a string.
QString pathOf(const QVariant &value)
{
    // toString on a variant that holds an object path would not give the path, so that type is
    // unpacked explicitly.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

PortalShortcutList shortcutsOf(const QVariant &value)
{
    // A list of structures nested in a variant map arrives still marshalled, as a QDBusArgument,
    // and has to be cast to the registered types. A missing or foreign value gives an empty list,
    // which onResponse treats as no binding.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<PortalShortcutList>(value.value<QDBusArgument>());
    return value.value<PortalShortcutList>();
}

} // namespace

PortalShortcuts::PortalShortcuts(QDBusConnection bus, HotkeyFacility *fallback, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_fallback(fallback)
{
    // The types have to be registered before the connects below, whose slots name them.
    registerPortalShortcutTypes();
    // Both signals are connected once, for the life of the object and for whatever session sends
    // them. The slots therefore compare the session path themselves, and a new session needs no
    // new connection.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(onShortcutsChanged(QDBusObjectPath, QList<PortalShortcut>)));
}

// Close is sent without waiting for its reply, so destruction does not block on the desktop.
PortalShortcuts::~PortalShortcuts() { closeSession(); }

bool PortalShortcuts::probe(QString *why)
{
    if (!m_bus.isConnected()) {
        if (why)
            *why = QStringLiteral("no session bus");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kInterface << QStringLiteral("version");
    // Blocks the calling thread until the reply or the time-out. Only the fact that the property
    // can be read counts: the version itself is not examined, and a time-out comes back as an
    // error message like any other refusal.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (why)
        *why = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

QString PortalShortcuts::preferredTrigger(const Hotkey &hotkey)
{
    // An unknown usage code, or a keysym that Xlib has no name for, gives an empty string; bind
    // then sends no preference and leaves the choice to the desktop.
    const HotkeyKey *key = hotkeyKeyByUsage(hotkey.usageCode);
    if (!key)
        return {};
    const char *name = XKeysymToString(key->keysym);
    if (!name)
        return {};
    // The shortcuts format names these four; a combination with another modifier has no written form.
    QStringList parts;
    // Dropping only the unsupported modifier would ask for a different combination, so the whole
    // trigger is given up.
    for (HotkeyModifier m : hotkey.modifiers) {
        if (m == HotkeyModifier::capsLock || m == HotkeyModifier::fn)
            return {};
    }
    // The order of this table, not that of hotkey.modifiers, fixes the order of the words. Shift
    // and control with the P key give "CTRL+SHIFT+p" whichever modifier was stored first.
    const std::pair<HotkeyModifier, const char *> kWords[] = {{HotkeyModifier::control, "CTRL"},
                                                              {HotkeyModifier::alt, "ALT"},
                                                              {HotkeyModifier::shift, "SHIFT"},
                                                              {HotkeyModifier::meta, "LOGO"}};
    for (const auto &[modifier, word] : kWords) {
        if (hotkey.modifiers.contains(modifier))
            parts << QLatin1String(word);
    }
    parts << QString::fromLatin1(name);
    return parts.join(u'+');
}

// Works out the path at which the portal will create the Request object, so that it can be
// listened to before it exists. The unique bus name loses its leading colon and its dots become
// underscores: ":1.42" with token "brindlewick4711_3" gives
// "/org/freedesktop/portal/desktop/request/1_42/brindlewick4711_3".
QString PortalShortcuts::requestPath(const QString &token) const
{
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

// The token must also stand in the arguments as handle_token, since the portal builds the Request
// path from it. The method returns before the portal has answered; errors of the call itself
// arrive through the watcher, results through onResponse.
bool PortalShortcuts::callWithRequest(const QString &method, const QList<QVariant> &arguments, const QString &token)
{
    // Listening before the call: the Response may come before the call's own reply.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
    m_requestPath = requestPath(token);
    m_bus.connect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The expected path is captured by value because m_requestPath may have moved on by the time
    // the reply comes.
    const QString expected = m_requestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, expected, method] {
        watcher->deleteLater();
        // The Response has already been handled, or the session was closed or replaced meanwhile.
        // Going on would fail or redirect a request that this reply does not belong to.
        if (m_requestPath != expected)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // A call that failed creates no Request, so no Response would follow and the registration
        // would stay pending without this.
        if (reply.isError()) {
            fail(method + QStringLiteral(" failed: ") + reply.error().message());
            return;
        }
        // A portal older than request tokens answers at a path of its own.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            m_bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                             SLOT(onResponse(uint, QVariantMap)));
            m_requestPath = path;
            m_bus.connect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                          SLOT(onResponse(uint, QVariantMap)));
        }
    });
    return true;
}

// Returning nullopt means that the request was sent, not that a key is bound. With no bus the
// check comes before anything is torn down, so an earlier registration stays as it was.
std::optional<QString> PortalShortcuts::registerHotkey(const Hotkey &hotkey, std::function<void()> onKeyDown)
{
    if (!m_bus.isConnected())
        return QStringLiteral("no session bus");
    closeSession();
    // Must run before m_hotkey is overwritten, since it unregisters the combination stored there.
    releaseFallback();
    m_hotkey = hotkey;
    m_onKeyDown = std::move(onKeyDown);
    m_step = Step::creatingSession;
    // Two separate tokens: one names the Request that answers this call, the other the session
    // that outlives it.
    const QString token = nextToken();
    const QString sessionToken = nextToken();
    callWithRequest(
        QStringLiteral("CreateSession"),
        {QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), sessionToken}}},
        token);
    return std::nullopt;
}

// Runs only once m_sessionPath is known. The description is taken from the current translations at
// this moment, and the preferred trigger is left out altogether when the combination has no
// written form.
void PortalShortcuts::bind()
{
    m_step = Step::binding;
    QVariantMap properties{{QStringLiteral("description"), currentTranslations().tray().showApp()}};
    const QString preferred = m_hotkey ? preferredTrigger(*m_hotkey) : QString();
    if (!preferred.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), preferred);
    const PortalShortcutList shortcuts{{QLatin1String(kShortcutId), properties}};
    const QString token = nextToken();
    portalLog().info(QStringLiteral("Asking the desktop to bind the hot key, preferably to ")
                     + (preferred.isEmpty() ? QStringLiteral("a key of its choice") : preferred));
    callWithRequest(QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QVariant::fromValue(shortcuts), QString(),
                     QVariantMap{{QStringLiteral("handle_token"), token}}},
                    token);
}

void PortalShortcuts::onResponse(uint response, const QVariantMap &results)
{
    // message() is the D-Bus message being delivered to this slot; its path tells which request is
    // answered.
    if (message().path() != m_requestPath)
        return;
    // The finished request is forgotten before the step is handled, because bind sets a new
    // m_requestPath that clearing afterwards would wipe out.
    m_bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
    if (response != 0) {
        // 1: the user cancelled the desktop's dialog; 2: the desktop refused.
        fail(QStringLiteral("the desktop answered %1 (%2)")
                 .arg(response)
                 .arg(response == 1 ? QStringLiteral("cancelled") : QStringLiteral("refused")));
        return;
    }
    switch (m_step) {
    case Step::creatingSession:
        m_sessionPath = pathOf(results.value(QStringLiteral("session_handle")));
        if (m_sessionPath.isEmpty()) {
            fail(QStringLiteral("the desktop opened no session"));
            return;
        }
        bind();
        return;
    case Step::binding: {
        // The step is set before the list is checked; when the shortcut is missing, fail puts it
        // back to idle through closeSession.
        m_step = Step::bound;
        const PortalShortcutList shortcuts = shortcutsOf(results.value(QStringLiteral("shortcuts")));
        // A successful answer can still leave the shortcut out, so success is judged by finding
        // our id in the list.
        const bool bound = std::any_of(shortcuts.begin(), shortcuts.end(),
                                       [](const PortalShortcut &s) { return s.id == QLatin1String(kShortcutId); });
        if (!bound) {
            fail(QStringLiteral("the desktop bound no key"));
            return;
        }
        readShortcuts(shortcuts);
        portalLog().info(QStringLiteral("The desktop bound the hot key: ") + m_trigger);
        return;
    }
    case Step::idle:
    case Step::bound:
        return;
    }
}

// A list without our shortcut leaves the trigger unchanged. An entry without trigger_description
// sets it to empty.
void PortalShortcuts::readShortcuts(const PortalShortcutList &shortcuts)
{
    for (const PortalShortcut &s : shortcuts) {
        if (s.id == QLatin1String(kShortcutId))
            setTrigger(s.properties.value(QStringLiteral("trigger_description")).toString());
    }
}

void PortalShortcuts::onActivated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong,
                                  const QVariantMap &)
{
    // Activations of other sessions, and those that arrive before the binding has been confirmed,
    // are ignored.
    if (m_step == Step::bound && session.path() == m_sessionPath && shortcutId == QLatin1String(kShortcutId)
        && m_onKeyDown)
        m_onKeyDown();
}

void PortalShortcuts::onShortcutsChanged(const QDBusObjectPath &session, const QList<PortalShortcut> &shortcuts)
{
    // While no session is open m_sessionPath is empty and matches no object path, so late changes
    // of a closed session are dropped.
    if (session.path() != m_sessionPath)
        return;
    readShortcuts(shortcuts);
    portalLog().info(QStringLiteral("The desktop changed the hot key: ") + m_trigger);
}

// Returns to the idle state from any step and may be called when nothing is open. It keeps
// m_hotkey and m_onKeyDown, which fail still needs for the fallback. If a trigger was shown,
// triggerChanged is emitted with an empty string.
void PortalShortcuts::closeSession()
{
    // Ends the wait for a pending answer; clearing the path also makes the reply watcher of that
    // call return early.
    if (!m_requestPath.isEmpty()) {
        m_bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_requestPath.clear();
    }
    if (!m_sessionPath.isEmpty() && m_bus.isConnected())
        m_bus.asyncCall(
            QDBusMessage::createMethodCall(kService, m_sessionPath, kSessionInterface, QStringLiteral("Close")));
    m_sessionPath.clear();
    m_step = Step::idle;
    setTrigger(QString());
}

// Order matters: the session is closed first, then the fallback takes the combination, and
// bindingFailed comes last, when the state is settled. The signal is emitted even if the fallback
// succeeded, since the desktop's refusal stands either way.
void PortalShortcuts::fail(const QString &why)
{
    portalLog().warning(QStringLiteral("The desktop did not bind the hot key"), why);
    closeSession();
    if (m_fallback && m_hotkey) {
        // The handler is passed as a copy and stays in m_onKeyDown. m_onFallback is set only on
        // success, so releaseFallback later undoes only a registration that was really made.
        if (const std::optional<QString> error = m_fallback->registerHotkey(*m_hotkey, m_onKeyDown))
            portalLog().warning(QStringLiteral("Failed to register hotkey: ") + hotkeyDisplayText(*m_hotkey), *error);
        else
            m_onFallback = true;
    }
    emit bindingFailed(why);
}

// Needs m_hotkey as it was when the fallback took it, so callers run this before they change or
// reset it. Without a fallback registration it does nothing.
void PortalShortcuts::releaseFallback()
{
    if (m_onFallback && m_fallback && m_hotkey)
        m_fallback->unregisterHotkey(*m_hotkey);
    m_onFallback = false;
}

void PortalShortcuts::setTrigger(const QString &trigger)
{
    // Reports real changes only: closing a session that never had a trigger emits nothing.
    if (m_trigger == trigger)
        return;
    m_trigger = trigger;
    emit triggerChanged(trigger);
}

void PortalShortcuts::unregisterHotkey(const Hotkey &hotkey)
{
    // A combination other than the current one is ignored, so a late call for an old hot key
    // cannot end the new one.
    if (m_hotkey && sameCombination(*m_hotkey, hotkey)) {
        closeSession();
        releaseFallback();
        m_hotkey.reset();
        m_onKeyDown = {};
    }
}

void PortalShortcuts::unregisterAll()
{
    closeSession();
    releaseFallback();
    m_hotkey.reset();
    m_onKeyDown = {};
}

// Only later changes are forwarded; a trigger known before this call is not sent again. Qt removes
// the connections when either object is destroyed.
void PortalShortcuts::reportTo(SessionSummoning &summoning)
{
    connect(this, &PortalShortcuts::triggerChanged, &summoning, &SessionSummoning::setPortalTrigger);
    connect(this, &PortalShortcuts::bindingFailed, &summoning, &SessionSummoning::portalRefused);
}
