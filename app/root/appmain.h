#pragma once
// The app's entry point in a host's window: start-up, then the app root in
// the view the host made. The host (the runner, a test, the benchmark) owns
// the window; the app fills it.

#include "root/startupsequence.h"
#include "shell/qmlruntime.h"

#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>

class QQuickView;
class ServiceContainer;

inline constexpr char kAppRootUrl[] = "qrc:/Brindlewick/AppRoot.qml";

// Binds the QML singletons to a container (theme, settings) and loads the
// app root into the view; throws AppException with the QML errors.
void showAppRoot(QQuickView &view, ServiceContainer &container);

// What the home screen's first frame asks of the rest of the app: who is
// signed in and whether the backend holds their prompts.
void installFirstRunHooks();

// The post-start set-up of the sync gate: its first run, and the offer of
// another account's local data whenever some is pending.
void startSyncGate(ServiceContainer &container);

// Runs start-up, then shows the app root; the container lives as long as
// the returned pointer.
QCoro::Task<std::unique_ptr<ServiceContainer>> appMain(QStringList arguments, QQuickView *view,
                                                      StartupPlatform platform);
