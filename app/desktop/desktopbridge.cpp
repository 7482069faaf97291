/*
 * Forwards calls and change signals between QML and the one DesktopServices instance. Each call
 * looks the instance up again, so the bridge holds no pointer that could outlive it, and each has
 * an answer for when there is none.
 */
#include "desktop/desktopbridge.h"

#include "core/coro.h"
#include "desktop/desktopservices.h"
#include "shell/appshell.h"


DesktopBridge::DesktopBridge(QObject *parent) : QObject(parent) { follow(); }

void DesktopBridge::follow()
{
    // Runs once, from the constructor: the services must exist by then for their change signals to
    // reach QML.
    if (DesktopServices *d = DesktopServices::instance())
    {
        connect(d, &DesktopServices::canHideByEscapeChanged, this, &DesktopBridge::canHideByEscapeChanged);
        connect(d, &DesktopServices::dockSideChanged, this, &DesktopBridge::dockSideChanged);
    }
}

bool DesktopBridge::canHideByEscape() const
{
    const DesktopServices *d = DesktopServices::instance();
    return d && d->canHideByEscape();
}

bool DesktopBridge::resizable() const { return DesktopServices::instance() != nullptr; }

bool DesktopBridge::dockedOnRight() const
{
    const DesktopServices *d = DesktopServices::instance();
    // Without services the side is the right, the same default the services use before they are
    // attached.
    return !d || d->dockedOnRight();
}

void DesktopBridge::resizeFromInnerEdge(qreal globalX)
{
    if (DesktopServices *d = DesktopServices::instance())
        d->resizeFromInnerEdge(globalX);
}

void DesktopBridge::hideByEscape()
{
    if (canHideByEscape())
        hideWindow();
}

void DesktopBridge::hideWindow()
{
    if (DesktopServices *d = DesktopServices::instance())
        d->hideWindow();
}

void DesktopBridge::quitApp()
{
    if (DesktopServices *d = DesktopServices::instance())
        d->quitApp();
    else
        AppShell().terminateAppGracefully();
}
