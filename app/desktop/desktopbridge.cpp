#include "desktop/desktopbridge.h"

#include "core/coro.h"
#include "desktop/desktopservices.h"

#include <QCoreApplication>

DesktopBridge::DesktopBridge(QObject *parent) : QObject(parent) { follow(); }

void DesktopBridge::follow()
{
    if (DesktopServices *d = DesktopServices::instance())
        connect(d, &DesktopServices::canHideByEscapeChanged, this, &DesktopBridge::canHideByEscapeChanged);
}

bool DesktopBridge::canHideByEscape() const
{
    const DesktopServices *d = DesktopServices::instance();
    return d && d->canHideByEscape();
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
        QCoreApplication::exit(0);
}

void DesktopBridge::editHotkey(const QString &title)
{
    if (DesktopServices *d = DesktopServices::instance())
        detachTask(QStringLiteral("Edit hot key"), d->editHotkey(title));
}
