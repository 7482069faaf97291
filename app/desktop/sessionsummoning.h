#pragma once
// The ways the panel can be summoned in this login session, as the host
// found them at start: the hot key through an X11 key grab (an X11 session),
// through the desktop portal's GlobalShortcuts interface (a Wayland session
// whose desktop offers it), or not at all (a Wayland session without it: the
// user binds the toggle command in the desktop's own keyboard settings); and
// whether the screen-edge trigger sees every window or, through XWayland, only
// X11 ones (as is the X11 grab that stays where the portal is missing). With the portal, the trigger the desktop
// reports is what the settings show, since the user may change it in the desktop's dialog.
//
// A session counts as Wayland when XDG_SESSION_TYPE says "wayland" or
// WAYLAND_DISPLAY is set; tests set XDG_SESSION_TYPE=wayland to get one.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SessionSummoning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The host finds the session's ways at start")
    Q_PROPERTY(HotkeyWay hotkeyWay READ hotkeyWay NOTIFY changed)
    Q_PROPERTY(bool edgeOverX11Only READ edgeOverX11Only NOTIFY changed)
    // What the desktop says triggers the hot key; empty until it has bound one.
    Q_PROPERTY(QString portalTrigger READ portalTrigger NOTIFY changed)
    Q_PROPERTY(QString toggleCommand READ toggleCommand CONSTANT)
    // The desktop put the panel somewhere else than at its screen edge: it
    // places windows itself in this session, so the side is only a wish.
    Q_PROPERTY(bool placedByDesktop READ placedByDesktop NOTIFY changed)

public:
    enum HotkeyWay { KeyGrab, DesktopPortal, BindCommand };
    Q_ENUM(HotkeyWay)

    explicit SessionSummoning(QObject *parent = nullptr);

    // The session's one, which the host sets up at start; untouched (tests, mobile) it reads as an X11 session.
    static SessionSummoning *current();

    static bool isWaylandSession(const QString &sessionType, const QString &waylandDisplay);
    static bool isWaylandSession();

    HotkeyWay hotkeyWay() const { return m_hotkeyWay; }
    bool edgeOverX11Only() const { return m_edgeOverX11Only; }
    QString portalTrigger() const { return m_portalTrigger; }
    bool placedByDesktop() const { return m_placedByDesktop; }
    void setPlacedByDesktop(bool placed);
    static QString toggleCommand();
    // A way the hot key comes back by: the grab, or a trigger the desktop bound or is asked for.
    bool hotkeyWorks() const { return m_hotkeyWay != BindCommand; }

    // grabOverX11Windows: without the portal, the X11 grab still answers while an X11 window has the focus.
    void setWays(HotkeyWay hotkeyWay, bool edgeOverX11Only, bool grabOverX11Windows = false);
    void setPortalTrigger(const QString &trigger);
    // Why the portal offers no GlobalShortcuts, for the log.
    void setPortalProblem(const QString &problem) { m_portalProblem = problem; }
    // The desktop would not bind the key: the command is the way left.
    void portalRefused();

    // One line for the log: which ways work in this session.
    QString summary() const;

    // Puts the toggle command on the clipboard and says so.
    Q_INVOKABLE void copyToggleCommand();

signals:
    void changed();

private:
    HotkeyWay m_hotkeyWay = KeyGrab;
    bool m_edgeOverX11Only = false;
    bool m_grabOverX11Windows = false;
    QString m_portalTrigger;
    QString m_portalProblem;
    bool m_placedByDesktop = false;
};
