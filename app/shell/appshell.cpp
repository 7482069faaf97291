/*
 * Answers platform queries and ends the app, first through the window channel, then through Qt
 * itself.
 */
#include "appshell.h"

#include "core/log.h"
#include "shell/platformchecks.h"
#include "shell/windowchannel.h"

#include <QCoreApplication>

bool AppShell::isLinux() const { return currentPlatform() == PlatformKind::linux; }
bool AppShell::isMacOS() const { return currentPlatform() == PlatformKind::macOS; }
bool AppShell::isDesktop() const { return isDesktopPlatform(); }

void AppShell::terminateAppGracefully()
{
    logging::logger(QStringLiteral("TrayHelper")).info(QStringLiteral("Termination requested"));
    const ChannelReply reply = WindowChannel::instance().invokeMethod(QStringLiteral("terminateApp"));
    // A failed call and a successful reply holding false both end here, leaving the event loop
    // with code 0.
    if (!reply.isSuccess() || !reply.value.toBool())
        QCoreApplication::exit(0);
}
