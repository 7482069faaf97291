#pragma once
// The start-up sequence that runs before the first frame, strictly one step
// after the other: log level and printer, URL scheme, preferences with their
// first-run values and the locale, the sync database and service, the desktop
// tray and window, the default page transition, the accent colour, and the
// service container with its four overrides. A failure of any step but the
// tray, the URL scheme and the accent colour ends start-up.
//
// What differs per platform and host comes in through StartupPlatform, so
// tests run the real sequence over a temporary folder and watch its steps.

#include "root/accentcolor.h"
#include "shell/servicecontainer.h"
#include "shell/startup.h"

#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <memory>

class CredentialStore;
class PreferencesService;
class SyncDatabase;

enum class StartupStep {
    logLevel,
    urlProtocol,
    preferences,
    services,
    pluralRules,
    desktop,
    pageTransition,
    overrides,
    container,
};

struct StartupPlatform {
    // The application support folder: preferences and database live here.
    QString dataDirectory;
    // Registers the URL scheme; a throw is logged and start-up goes on.
    std::function<void()> registerUrlProtocol;
    // Desktop only. A throw of initTray is logged; of the others ends start-up.
    std::function<void()> initTray;
    std::function<void()> initWindowManager;
    // Docks the panel at the chosen screen edge with this width in logical pixels.
    std::function<void(double width, bool onRight)> dockWindow;
    // Desktop only: ends the app as quitting does (the sync client first, then the host), for the
    // desktop's "terminate_app" power event.
    std::function<QCoro::Task<void>()> terminateApp;
    AccentSources accentSources;
    // Where the session's tokens are kept; none: the desktop's credential store.
    CredentialStore *credentials = nullptr;
    // Called as each step begins, for tests and diagnostics.
    std::function<void(StartupStep)> onStep;
};

inline constexpr int kPreferencesVersion = 1;
inline constexpr qint64 kFirstRunPrimaryColor = 0xFF0097A7;
inline constexpr double kDefaultWindowWidth = 480;
// How long start-up waits for the credential store to hand back the kept session (a store whose unlock prompt
// nobody can answer never does) before it goes on without it.
inline constexpr std::chrono::milliseconds kSessionRestoreLimit{10000};
inline constexpr char kPreferencesFileName[] = "preferences.json";
inline constexpr char kDatabaseFileName[] = "brindle_wick.db";

// What a start begins before its host makes the window, on a thread of its own: the preferences file is read
// while the window is set up (a large library's collapsed prompt ids make it megabytes).
void prepareStartup(const StartupPlatform &platform);

bool hasVerboseFlag(const QStringList &arguments);
bool hasStartupFlag(const QStringList &arguments);

// The folder joined with the database file name.
QString databasePath(const QString &dataDirectory);

// Makes the data folder owner-only, loads the preferences (a damaged file is
// kept aside and a fresh one keeps its device id), applies the stored or the
// device locale and writes the first-run values.
QCoro::Task<std::shared_ptr<PreferencesService>> initPreferences(QString dataDirectory);

// The stored interface language (or the device's) and theme, from the
// preferences in the folder, read only: for a start that must leave the
// library as it is, such as one that finds it open in another session.
QCoro::Task<void> applyStoredLanguage(QString dataDirectory);

// Settles the device id once the library is open. Preferences without one
// get the owner of the rows in the local tables when there are any (the
// preferences were lost or damaged), else a new random id. A stored id that
// owns no local row, while every local row carries one other id that is no
// account's (accountIds, the last signed-in user, the owners of synced rows),
// was made by an earlier build over a lost file: the library's id comes back.
// A first launch beside a library that holds rows is none: firstLaunch is
// cleared and preferencesReset set, so the user hears of the reset instead of
// the welcome pages.
void settleDeviceId(PreferencesService &preferences, SyncDatabase &database, const QStringList &accountIds = {});

// The default platform hooks of this build (Linux: the desktop entry, no
// tray or dynamic colours yet).
StartupPlatform defaultStartupPlatform();

QCoro::Task<std::unique_ptr<ServiceContainer>> runStartup(QStringList arguments, StartupPlatform platform);
