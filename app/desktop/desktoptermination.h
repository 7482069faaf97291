#pragma once
// Quitting the desktop app: the sync client is disconnected first (at most
// 2 s), then the host is asked to end the process (`terminateApp`, at most
// 2 s more). A second quit while one runs does nothing; a failed handshake
// lets a later quit try again. At the very end of the process the host
// stops any sync worker still running before the database goes, because a
// worker must never write to a database that was closed under it.

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <memory>

class PowerSyncService;
class ServiceContainer;
class WindowChannel;

inline constexpr std::chrono::milliseconds kDisconnectLimit{2000};
inline constexpr std::chrono::milliseconds kTerminateLimit{2000};

// True when the task finished within the limit; its failure counts as finished and is logged.
QCoro::Task<bool> finishWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, QString what);

// The graceful end; true when the host accepted `terminateApp`.
QCoro::Task<bool> terminateDesktopApp(PowerSyncService &service, WindowChannel &channel);
bool terminationRequested();

// The tray's and the shortcut's quit: the graceful end when the app runs,
// else the tray goes and the event loop ends with code 0.
QCoro::Task<void> quitApp(std::function<void()> removeTray);

// Stops the sync worker (within the limit), then releases the services.
// False when a worker could not be stopped: the container is then kept
// alive, so its database is never closed under the running worker.
bool releaseAppServices(std::unique_ptr<ServiceContainer> container,
                        std::chrono::milliseconds limit = kDisconnectLimit);
