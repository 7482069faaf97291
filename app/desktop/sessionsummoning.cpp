/*
 * Holds what the session's summoning ways are and tells QML through one shared changed signal. The
 * host's findings come in through setWays(); the portal's later answers, setPortalTrigger() and
 * portalRefused(), then move the hot key's way to the portal or to the bound command.
 */
#include "desktop/sessionsummoning.h"

#include "i18n/translationregistry.h"
#include "shell/messagebars.h"

#include <QClipboard>
#include <QGuiApplication>

SessionSummoning::SessionSummoning(QObject *parent) : QObject(parent) {}

SessionSummoning *SessionSummoning::current()
{
    // Built on the first call; later calls get the same object.
    static SessionSummoning session;
    return &session;
}

bool SessionSummoning::isWaylandSession(const QString &sessionType, const QString &waylandDisplay)
{
    // One sign is enough: type "x11" with display "wayland-0" still counts as Wayland.
    return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty();
}

bool SessionSummoning::isWaylandSession()
{
    return isWaylandSession(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QString SessionSummoning::toggleCommand() { return QStringLiteral("brindlewick --toggle"); }

void SessionSummoning::setWays(HotkeyWay hotkeyWay, bool edgeOverX11Only, bool grabOverX11Windows)
{
    // Equal values return early, so QML bindings are not evaluated again for nothing.
    if (m_hotkeyWay == hotkeyWay && m_edgeOverX11Only == edgeOverX11Only && m_grabOverX11Windows == grabOverX11Windows)
        return;
    m_hotkeyWay = hotkeyWay;
    m_edgeOverX11Only = edgeOverX11Only;
    m_grabOverX11Windows = grabOverX11Windows;
    emit changed();
}

void SessionSummoning::setPlacedByDesktop(bool placed)
{
    if (m_placedByDesktop == placed)
        return;
    m_placedByDesktop = placed;
    emit changed();
}

void SessionSummoning::setPortalTrigger(const QString &trigger)
{
    // A trigger comes only from the portal: a key bound after a refusal is the portal's again.
    const HotkeyWay way = trigger.isEmpty() ? m_hotkeyWay : DesktopPortal;
    // The way is compared as well: setWays() leaves the trigger in place, so an unchanged trigger
    // may still have to bring the way back to the portal.
    if (m_portalTrigger == trigger && m_hotkeyWay == way)
        return;
    m_portalTrigger = trigger;
    m_hotkeyWay = way;
    emit changed();
}

void SessionSummoning::portalRefused()
{
    // The old trigger goes too, or the settings would go on showing a key the desktop does not
    // hold.
    m_portalTrigger.clear();
    m_hotkeyWay = BindCommand;
    emit changed();
}

QString SessionSummoning::summary() const
{
    QString hotkey;
    switch (m_hotkeyWay) {
    case KeyGrab:
        hotkey = QStringLiteral("the hot key through an X11 key grab");
        break;
    case DesktopPortal:
        hotkey = QStringLiteral("the hot key through the desktop portal's GlobalShortcuts");
        break;
    case BindCommand:
        hotkey =
            QStringLiteral("%1 (the desktop offers no GlobalShortcuts portal: bind \"%2\" in the system's keyboard "
                           "settings)")
                .arg(m_grabOverX11Windows ? QStringLiteral("the hot key only over X11 windows")
                                          : QStringLiteral("no hot key of the app's own"),
                     toggleCommand());
        break;
    }
    const QString edge =
        m_edgeOverX11Only ? QStringLiteral("the screen edge only over X11 windows") : QStringLiteral("the screen edge");
    // The arg() with several texts fills all places in one pass, so a "%1" inside an inserted text
    // would stay as it is.
    QString line = QStringLiteral("Summoning in this session: %1; %2; \"%3\"; the tray where a tray host runs")
                       .arg(hotkey, edge, toggleCommand());
    // The portal's answer appears in this line alone; setting it emits no signal.
    if (!m_portalProblem.isEmpty())
        line += QStringLiteral(" (the portal answered: %1)").arg(m_portalProblem);
    return line;
}

void SessionSummoning::copyToggleCommand()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(toggleCommand());
    MessageBars::instance()->showAppNotice(currentTranslations().sending().copiedToClipboard());
}
