#include "linuxhost.h"

#include "channelbridge.h"
#include "common/windowmethodcall.h"
#include "instancemessage.h"
#include "linuxwindowmethods.h"
#include "portalshortcuts.h"
#include "singleinstance.h"
#include "terminationsignals.h"
#include "x11hotkeys.h"
#include "x11pointerwatch.h"
#include "x11presswatch.h"

#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "desktop/autostartentry.h"
#include "desktop/desktopservices.h"
#include "desktop/desktoptermination.h"
#include "library/homestartuptasks.h"
#include "root/applinks.h"
#include "root/appmain.h"
#include "root/startupfailure.h"
#include "root/startupsequence.h"
#include "shell/appcontext.h"
#include "shell/qmlruntime.h"
#include "shell/servicecontainer.h"
#include "sync/closedfileseal.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QQuickView>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const logging::Logger &hostLog() { return logging::logger(QStringLiteral("Runner")); }

// Said by a second start that handed over: the window shown is the running
// instance's, which keeps the environment it started with.
constexpr char kHandedOverNotice[] =
    "Brindlewick is already running: its window was shown. Settings given to this start (such as "
    "BRINDLEWICK_BACKEND_URL) take effect once you quit the running Brindlewick (tray menu: Quit, or Ctrl+Q) and "
    "start it again.\n";

struct Host {
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    std::unique_ptr<DesktopServices> desktop;
    QString dataDirectory;
    // Set once start-up failed: a second start raises it instead of the panel.
    QPointer<QMessageBox> failure;
};

QPalette failurePalette(bool dark)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = fusion->standardPalette();
    if (!dark)
        return p;
    const QColor window(0x1f, 0x23, 0x24), base(0x14, 0x17, 0x18), text(0xe6, 0xe9, 0xea), button(0x2c, 0x31, 0x33);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x4d, 0xd0, 0xe1));
    p.setColor(QPalette::HighlightedText, base);
    return p;
}

// Shows why start-up failed; closing the window ends the program with 1.
// Queued, so that it runs inside the event loop even when start-up failed
// before the loop began (an exit() then would be lost).
void showFailureWindow(QPointer<QMessageBox> *slot, const StartupFailureText &text)
{
    QMetaObject::invokeMethod(
        qApp,
        [slot, text] {
            auto *box = new QMessageBox(QMessageBox::Critical, text.title, text.problem);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setObjectName(QStringLiteral("startupFailure"));
            QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
            style->setParent(box);
            box->setStyle(style);
            box->setPalette(failurePalette(text.dark));
            box->setLayoutDirection(text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            box->setInformativeText(text.advice + QStringLiteral("\n\n") + text.details);
            box->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->addButton(text.quit, QMessageBox::AcceptRole);
            QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
            *slot = box;
            box->show();
            box->raise();
            box->activateWindow();
        },
        Qt::QueuedConnection);
}

void showStartupFailure(Host *host, std::exception_ptr error)
{
    showFailureWindow(&host->failure, describeStartupFailure(error, databasePath(host->dataDirectory)));
}

void raise(QMessageBox *window)
{
    window->raise();
    window->activateWindow();
}

// Offscreen and minimal platforms show nothing that a user could close.
bool canShowWindows()
{
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen")
           && platform != QLatin1String("minimal");
}

// The library is open in another login session, out of reach of this
// session's socket. Nothing of it is read but the language and theme; the
// user hears why on standard error and, where a window can be shown, in a
// window whose close ends the program with 1.
QCoro::Task<void> refuseLibraryInUse(QPointer<QMessageBox> *window, QString dataDirectory, QString lockPath,
                                     SingleInstance::Holder holder)
{
    try {
        auto applying = applyStoredLanguage(dataDirectory);
        co_await std::move(applying);
    } catch (...) {
        hostLog().warning(QStringLiteral("Could not apply the stored language"), describeCurrentException());
    }
    const QString details = QStringLiteral("the lock file %1 is held by process %2 (%3) on %4")
                                .arg(lockPath)
                                .arg(holder.pid)
                                .arg(holder.appName, holder.hostname);
    const StartupFailureText text = describeStartupFailure(
        std::make_exception_ptr(StartupFailure(StartupProblem::libraryInUse, databasePath(dataDirectory), details)),
        databasePath(dataDirectory));
    QString problem = text.problem;
    // The isolation marks around the path are for the window's bidirectional layout, not for a terminal.
    problem.remove(QChar(0x2066)).remove(QChar(0x2069));
    std::fprintf(stderr, "%s\n%s\n%s\n", qUtf8Printable(problem), qUtf8Printable(text.advice),
                 qUtf8Printable(text.details));
    std::fflush(stderr);
    if (canShowWindows()) {
        showFailureWindow(window, text);
    } else {
        // Queued, like the window: this may run before the event loop begins.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's top left corner on the root window, as the X server has it after the window manager placed it.
std::optional<QPoint> x11RootPosition(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *reply =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint at(reply->dst_x, reply->dst_y);
    std::free(reply);
    // Qt places in logical pixels.
    return at / qGuiApp->devicePixelRatio();
}

// A failed start-up, whatever failed, ends the program. A command on the
// command line decides whether the panel shows at start: "--hide" starts
// the app as the login does, "--show" and "--toggle" show it even with "/startup".
QCoro::Task<void> startApp(Host *host, QStringList arguments, StartupPlatform platform)
{
    const std::optional<InstanceCommand> command = instanceCommandOf(arguments);
    try {
        auto starting = appMain(arguments, &host->view, std::move(platform));
        host->container = co_await std::move(starting);
        host->desktop->attach(*host->container);
        // The first start's pages follow the platform's start-up (the hot key, the edge watch, the first show),
        // each step of which has its time limit.
        HomeStartupTasks::setPlatformStartupTasks(
            [desktop = QPointer<DesktopServices>(host->desktop.get())]() -> QCoro::Task<void> {
                if (desktop) {
                    auto waiting = desktop->startupTasksDone();
                    co_await std::move(waiting);
                }
            });
        // The panel shows itself once the lists are loaded, unless started with "/startup" or "--hide".
        detachTask(QStringLiteral("Start-up tasks"),
                   host->desktop->runStartupTasks(command ? *command != InstanceCommand::hide
                                                          : startupFlags().showWindowOnStart));
        // Links from the command line wait until start-up has a listener.
        for (const QUrl &link : AppLinks::instance().takePending()) {
            hostLog().info(QStringLiteral("Link from the command line: ") + link.scheme() + QStringLiteral(":…"));
            AppLinks::instance().deliver(link.toString());
        }
    } catch (...) {
        hostLog().severe(QStringLiteral("Start-up failed"), describeCurrentException());
        showStartupFailure(host, std::current_exception());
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
    // The panel places itself, grabs its hot key and watches the pointer through X11: in a Wayland session it
    // runs through XWayland, unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // File dialogs through the desktop's portal where one runs (Qt picks the portal's platform theme by itself
    // only inside Flatpak and Snap); without a portal that theme hands everything on to the desktop's own theme,
    // the GTK chooser in GNOME-like sessions, else Qt's dialog. A theme the user chose stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
    // Widgets only for the tray icon and its menu; the panel itself is Qt Quick.
    QApplication app(argc, argv);
    // The panel hides instead of closing, and the tray menu comes and goes: neither ends the app.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlewick"));
    QIcon icon;
    for (int size : {64, 128, 256})
        icon.addFile(QStringLiteral(":/img/app_icon_%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
    const QStringList arguments = app.arguments().mid(1);

    StartupPlatform platform = defaultStartupPlatform();
    SingleInstance instance(SingleInstance::defaultFolder(), platform.dataDirectory);
    switch (instance.start(arguments)) {
    case SingleInstance::Role::handedOver:
        // A command is what a shortcut of the desktop runs: it did what it said, and nobody reads a terminal.
        if (!instanceCommandOf(arguments))
            std::fputs(kHandedOverNotice, stderr);
        return 0;
    case SingleInstance::Role::failed:
        return 1;
    case SingleInstance::Role::libraryInUse: {
        QPointer<QMessageBox> window;
        // A later start of this session reaches this one and raises the window.
        const auto raiseWindow = [&window] {
            if (window)
                raise(window);
        };
        QObject::connect(&instance, &SingleInstance::showRequested, &app, raiseWindow);
        QObject::connect(&instance, &SingleInstance::toggleRequested, &app, raiseWindow);
        detachTask(
            QStringLiteral("Runner.refuseLibraryInUse"),
            refuseLibraryInUse(&window, platform.dataDirectory, instance.libraryLockPath(), instance.libraryHolder()));
        return app.exec();
    }
    case SingleInstance::Role::primary:
        break;
    }

    prepareStartup(platform);
    // Before the window: fonts added once a window exists make it drop every text's caches on its next frame.
    prepareQmlRuntime();
    auto host = std::make_unique<Host>();
    // A frameless tool window: no title bar, no taskbar button.
    host->view.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    X11PointerWatch edgeWatch(x11Connection());
    X11Hotkeys hotkeys(x11Connection());
    X11PressWatch pressWatch(x11Connection());
    LinuxWindowMethods methods(&host->view);
    methods.setEdgeWatch(&edgeWatch);
    WindowChannel::instance().setHandler(windowChannelHandler(methods));
    QObject::connect(&edgeWatch, &X11PointerWatch::triggered, &app, [](bool onRight) {
        WindowChannel::instance().deliverCall(QLatin1String(runner::kEdgeTriggerMethod),
                                              QVariantMap{{QStringLiteral("onRight"), onRight}});
    });

    // In a Wayland session the X11 grab sees the key only over X11 windows: the desktop's portal binds it where it
    // offers GlobalShortcuts, else the user binds the toggle command in the desktop's settings.
    const bool wayland = SessionSummoning::isWaylandSession();
    std::unique_ptr<PortalShortcuts> portal;
    QString portalProblem;
    if (wayland) {
        portal = std::make_unique<PortalShortcuts>(QDBusConnection::sessionBus(), x11Connection() ? &hotkeys : nullptr);
        if (!portal->probe(&portalProblem))
            portal.reset();
    }
    const SessionSummoning::HotkeyWay hotkeyWay = portal                        ? SessionSummoning::DesktopPortal
                                                  : !wayland && x11Connection() ? SessionSummoning::KeyGrab
                                                                                : SessionSummoning::BindCommand;

    DesktopServices::Platform desktopPlatform;
    desktopPlatform.window = &host->view;
    // Without the portal the grab stays: it answers while an X11 window (the panel, say) has the focus.
    desktopPlatform.hotkeys = portal            ? static_cast<HotkeyFacility *>(portal.get())
                              : x11Connection() ? &hotkeys
                                                : nullptr;
    desktopPlatform.outsidePresses = x11Connection() ? &pressWatch : nullptr;
    desktopPlatform.programPath = QCoreApplication::applicationFilePath();
    desktopPlatform.autostartFolder = defaultAutostartFolder();
    host->desktop = std::make_unique<DesktopServices>(desktopPlatform);
    host->desktop->setPlacedPosition([window = &host->view]() -> std::optional<QPoint> {
        return x11Connection() ? x11RootPosition(x11Connection(), xcb_window_t(window->winId())) : std::nullopt;
    });
    SessionSummoning &summoning = host->desktop->summoning();
    // A refused binding goes to the grab as well (PortalShortcuts' fallback).
    summoning.setWays(hotkeyWay, wayland, wayland && x11Connection());
    summoning.setPortalProblem(portalProblem);
    if (portal)
        portal->reportTo(summoning);
    QObject::connect(&instance, &SingleInstance::showRequested, &app, [h = host.get()](const QString &link) {
        if (h->failure) {
            raise(h->failure);
            return;
        }
        h->desktop->showOrFocusWindow();
        if (!link.isEmpty())
            AppLinks::instance().deliver(link);
    });
    QObject::connect(&instance, &SingleInstance::toggleRequested, &app, [h = host.get()] {
        if (h->failure) {
            raise(h->failure);
            return;
        }
        h->desktop->toggleWindow();
    });
    QObject::connect(&instance, &SingleInstance::hideRequested, &app, [h = host.get()] {
        // A hidden panel stays as it is: no slide out of nowhere.
        if (!h->failure && h->view.isVisible())
            h->desktop->hideWindow();
    });

    host->dataDirectory = platform.dataDirectory;
    platform.initWindowManager = [] {
        if (!QGuiApplication::primaryScreen())
            throw AppException(QStringLiteral("No screen to show the window on"));
    };
    platform.initTray = [desktop = host->desktop.get()] { desktop->tray().initTray(); };
    platform.terminateApp = [desktop = host->desktop.get()] {
        return ::quitApp([desktop] { desktop->tray().removeTray(); });
    };
    platform.dockWindow = [desktop = host->desktop.get()](double width, bool onRight) {
        desktop->panel().dockWindowToEdge(width, onRight);
    };
    detachTask(QStringLiteral("Runner.startApp"), startApp(host.get(), arguments, std::move(platform)));
    quitOnTerminationSignals(&app);
    const int code = app.exec();
    hostLog().info(QStringLiteral("Event loop ended; stopping sync before exit"));
    host->desktop->detach();
    AppContext::setContainer(nullptr);
    // Only a library that start-up checked and opened is noted as closed whole: never one it refused.
    const QString library = host->container && !host->failure ? databasePath(host->dataDirectory) : QString();
    if (!releaseAppServices(std::move(host->container))) {
        // Ending here keeps the worker's database open until the process is gone.
        std::_Exit(code);
    }
    WindowChannel::instance().setHandler({});
    host.reset();
    // The screens held the library as well (a page open at the end, the lists): only now is it closed.
    if (!library.isEmpty() && !closedfileseal::seal(library))
        hostLog().info(QStringLiteral("The library was not left closed at exit; the next start checks all of it"));
    return code;
}
