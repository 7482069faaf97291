#include "linuxhost.h"

#include "channelbridge.h"
#include "linuxwindowmethods.h"
#include "singleinstance.h"

#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "root/appmain.h"
#include "root/applinks.h"
#include "shell/servicecontainer.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const logging::Logger &hostLog() { return logging::logger(QStringLiteral("Runner")); }

struct Host {
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
};

// A failed start-up, whatever failed, ends the program.
QCoro::Task<void> startApp(Host *host, QStringList arguments, StartupPlatform platform)
{
    try {
        auto starting = appMain(arguments, &host->view, std::move(platform));
        host->container = co_await std::move(starting);
        if (startupFlags().showWindowOnStart) {
            host->view.show();
            host->view.requestActivate();
        }
        // Links from the command line wait until start-up has a listener.
        for (const QUrl &link : AppLinks::instance().takePending()) {
            hostLog().info(QStringLiteral("Link from the command line: ") + link.scheme() + QStringLiteral(":…"));
            AppLinks::instance().deliver(link.toString());
        }
    } catch (...) {
        hostLog().severe(QStringLiteral("Start-up failed"), describeCurrentException());
        QCoreApplication::exit(1);
    }
}

} // namespace

QRect dockedPanelRect(const QRect &available, double width, bool onRight)
{
    const int w = int(std::lround(std::clamp(width, kPanelMinWidth, kPanelMaxWidth)));
    const int x = onRight ? available.right() - w + 1 : available.left();
    return QRect(x, available.top(), w, available.height());
}

int runLinuxHost(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlewick"));
    const QStringList arguments = app.arguments().mid(1);

    SingleInstance instance;
    switch (instance.start(arguments)) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    auto host = std::make_unique<Host>();
    LinuxWindowMethods methods(&host->view);
    WindowChannel::instance().setHandler(windowChannelHandler(methods));
    QObject::connect(&instance, &SingleInstance::showRequested, &app, [&methods](const QString &link) {
        methods.showActivate();
        if (!link.isEmpty())
            AppLinks::instance().deliver(link);
    });

    StartupPlatform platform = defaultStartupPlatform();
    platform.initWindowManager = [] {
        if (!QGuiApplication::primaryScreen())
            throw AppException(QStringLiteral("No screen to show the window on"));
    };
    platform.dockWindow = [view = &host->view](double width, bool onRight) {
        view->setGeometry(dockedPanelRect(QGuiApplication::primaryScreen()->availableGeometry(), width, onRight));
    };
    detachTask(QStringLiteral("Runner.startApp"), startApp(host.get(), arguments, std::move(platform)));
    const int code = app.exec();
    WindowChannel::instance().setHandler({});
    host.reset();
    return code;
}
