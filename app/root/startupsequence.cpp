#include "startupsequence.h"

#include "account/authactions.h"
#include "account/authclient.h"
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/ownerfiles.h"
#include "core/preferencesservice.h"
#include "data/appdatabase.h"
#include "i18n/translationregistry.h"
#include "root/applinks.h"
#include "root/authlistener.h"
#include "root/startupfailure.h"
#include "root/startupsanity.h"
#include "root/urlprotocol.h"
#include "settings/settingsstore.h"
#include "shell/outsideurl.h"
#include "shell/pagetransition.h"
#include "shell/platformchecks.h"
#include "shell/providers.h"
#include "shell/shelloperations.h"
#include "sync/closedfileseal.h"
#include "sync/syncdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonValue>
#include <QPointer>
#include <QStandardPaths>

namespace {

const logging::Logger &initLog() { return logging::logger(QStringLiteral("Init")); }

void printRecords()
{
    static int subscription = -1;
    if (subscription < 0)
        subscription = logging::onRecord(logging::printLogRecord);
}

QCoro::Task<void> completeSignInLink(QUrl link)
{
    try {
        auto handling = handleAuthRedirect(link);
        co_await std::move(handling);
    } catch (const std::exception &e) {
        logging::logger(QStringLiteral("SupabaseService"))
            .warning(QStringLiteral("The sign-in link could not be completed"), QString::fromUtf8(e.what()));
    }
}

// The listener lives as long as the sync service, its parent.
QCoro::Task<void> listenToAuth(QPointer<AuthListener> listener)
{
    try {
        auto listening = listener->listenToAuth();
        co_await std::move(listening);
    } catch (const std::exception &e) {
        logging::logger(QStringLiteral("PowerSyncService"))
            .warning(QStringLiteral("Auth listening failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::shared_ptr<PowerSyncService>> initServices(std::shared_ptr<PreferencesService> preferences,
                                                            QString dataDirectory,
                                                            AuthListener::TerminationHandler terminate,
                                                            CredentialStore *credentials)
{
    // With a backend configured, the session kept in the credential store
    // comes back; without one the library stays local.
    const BackendConfig config = BackendConfig::load(preferences.get());
    if (config.isUsable()) {
        static KeychainCredentialStore keychain(QStringLiteral("Brindlewick"));
        initializeBackend(std::make_unique<AuthClient>(config, credentials ? *credentials : keychain));
        // The kept session comes back when the store answers, however late.
        auto restoring = awaitWithin(QStringLiteral("Restoring the kept session"), backendAuth()->restoreSession(),
                                     kSessionRestoreLimit);
        if (!co_await std::move(restoring))
            initLog().warning(QStringLiteral("The credential store did not hand back the kept session within %1 ms; "
                                             "start-up goes on without it")
                                  .arg(kSessionRestoreLimit.count()));
        backendAuth()->setAutoRefreshEnabled(true);
        // The browser sign-in comes back as a brindlewick://login-callback link.
        setUrlOpener(openOutsideUrl);
        QObject::connect(&AppLinks::instance(), &AppLinks::linkReceived, backendAuth(), [](const QUrl &link) {
            detachTask(QStringLiteral("Startup.signInLink"), completeSignInLink(link));
        });
    } else if (!config.projectUrl.isEmpty()) {
        logging::logger(QStringLiteral("SupabaseService")).warning(QStringLiteral("Backend not used: ") + config.problem());
    }
    startupSanity(QStringLiteral("supabase.initialize"), currentBackendSnapshot());
    const QString path = databasePath(dataDirectory);
    // A file this build cannot open is left as it is, before anything writes to it.
    checkLibraryFile(path, db::AppDatabase::kSchemaVersion);
    // From here on the file is written: until the app closes it whole again, the next start reads all of it.
    if (!closedfileseal::remove(path))
        throw StartupFailure(StartupProblem::cannotOpen, path,
                             QStringLiteral("the note %1 cannot be removed").arg(closedfileseal::notePath(path)));
    std::shared_ptr<SyncDatabase> database =
        SyncDatabase::create(path, logging::logger(QStringLiteral("PowerSync")));
    try {
        auto opening = database->waitForInit();
        co_await std::move(opening);
    } catch (...) {
        throw StartupFailure(StartupProblem::cannotOpen, path, describeCurrentException());
    }
    QStringList accountIds;
    if (backendAuth()) {
        if (const auto user = backendAuth()->currentUser())
            accountIds << user->id;
    }
    settleDeviceId(*preferences, *database, accountIds);
    // The service keeps its database alive: it works on it until it goes.
    auto *service = new PowerSyncService(*database, *preferences);
    // Watchers first, then the auth listener; it follows the session from here on.
    auto *listener = new AuthListener(*service, backendAuth(), service);
    listener->setTerminationHandler(std::move(terminate));
    listener->attachServiceWatchers();
    detachTask(QStringLiteral("Startup.listenToAuth"), listenToAuth(listener));
    co_return std::shared_ptr<PowerSyncService>(service, [database, preferences](PowerSyncService *s) { delete s; });
}

const QString kDeviceIdKey = QStringLiteral("device_id");
const QString kActiveUserIdKey = QStringLiteral("active_user_id");
const QString kLastSignedInUserIdKey = QStringLiteral("last_signed_in_user_id");

QStringList userIds(const SqlRows &rows)
{
    QStringList ids;
    for (const auto &row : rows)
        ids << row.value(u"user_id").toText();
    return ids;
}

// The user ids of the rows in the local tables, the one most rows carry
// first (ties by id, so one choice is made every time).
QStringList localLibraryOwners(SyncDatabase &database)
{
    return userIds(database.pool().read(QStringLiteral(
        "SELECT user_id, count(*) AS n FROM (SELECT user_id FROM prompt_entries_local "
        "UNION ALL SELECT user_id FROM prompt_categories_local) "
        "WHERE user_id IS NOT NULL AND user_id != '' GROUP BY user_id ORDER BY n DESC, user_id")));
}

// The accounts whose rows the synced tables hold.
QStringList syncedLibraryOwners(SyncDatabase &database)
{
    return userIds(database.pool().read(QStringLiteral(
        "SELECT DISTINCT user_id FROM (SELECT user_id FROM prompt_entries UNION ALL SELECT user_id FROM "
        "prompt_categories) WHERE user_id IS NOT NULL AND user_id != ''")));
}

// True when a row of the local tables carries this user id.
bool ownsLocalRows(SyncDatabase &database, const QString &userId)
{
    return database.pool()
        .readOne(QStringLiteral("SELECT EXISTS (SELECT 1 FROM prompt_entries_local WHERE user_id = ?1) "
                                "OR EXISTS (SELECT 1 FROM prompt_categories_local WHERE user_id = ?1) AS owns"),
                 {userId})
        ->value(u"owns")
        .toInteger()
        .value_or(0);
}

// An earlier build made a new device id whenever the preferences lost theirs,
// and stored it: the local rows then stayed under the old id, out of sight.
// That old id is taken back only when it cannot be anything else: no local
// row carries the stored id, every local row carries one other id, and no
// account is known under that id.
QString replacedDeviceId(const QString &stored, const QStringList &localOwners, const QStringList &accountIds)
{
    if (localOwners.size() != 1 || localOwners.first() == stored)
        return {};
    return accountIds.contains(localOwners.first()) ? QString() : localOwners.first();
}

} // namespace

void settleDeviceId(PreferencesService &preferences, SyncDatabase &database, const QStringList &accountIds)
{
    QHash<QString, QJsonValue> changes;
    QString id = preferences.getString(kDeviceIdKey).value_or(QString());
    // On an ordinary start the stored id owns local rows, or there are none
    // at all; the whole tables are read only when that quick look fails.
    const bool ordinary = !id.isEmpty() && ownsLocalRows(database, id);
    const QStringList localOwners = ordinary ? QStringList{id} : localLibraryOwners(database);
    if (id.isEmpty()) {
        // The local library is kept under the device id. Preferences that were
        // lost or damaged must not hide it behind a new id: the id comes back
        // from the rows themselves.
        if (!localOwners.isEmpty()) {
            id = localOwners.first();
            initLog().warning(
                QStringLiteral("The preferences held no device id; it was recovered from the local library"));
        } else {
            id = newUuid();
        }
        changes.insert(kDeviceIdKey, id);
    } else if (!ordinary && !localOwners.isEmpty()) {
        QStringList known = accountIds + syncedLibraryOwners(database);
        if (const auto last = preferences.getString(kLastSignedInUserIdKey); last && !last->isEmpty())
            known << *last;
        if (const QString earlier = replacedDeviceId(id, localOwners, known); !earlier.isEmpty()) {
            initLog().warning(QStringLiteral("The stored device id owns no local rows while the local library is kept "
                                             "under another one; the library's id is used again"));
            // The active user defaults to the device id: it follows when it was that default.
            if (preferences.getString(kActiveUserIdKey) == std::optional<QString>(id))
                changes.insert(kActiveUserIdKey, earlier);
            id = earlier;
            changes.insert(kDeviceIdKey, id);
        }
    }
    // Preferences without "version" beside a library that holds rows were
    // lost or reset: the user has been here before, so the welcome pages do
    // not come again, and the home screen says that the settings were reset.
    if (startupFlags().firstLaunch && (!localOwners.isEmpty() || !syncedLibraryOwners(database).isEmpty())) {
        startupFlags().firstLaunch = false;
        startupFlags().preferencesReset = true;
    }
    if (changes.isEmpty())
        return;
    try {
        preferences.update(changes);
    } catch (const AppException &e) {
        // The id still serves this run from memory.
        initLog().warning(QStringLiteral("Could not store the device id"), e.toString());
    }
}

bool hasVerboseFlag(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
}

bool hasStartupFlag(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}

QString databasePath(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(QLatin1String(kDatabaseFileName));
}

namespace {
// The chosen interface language, or the device's when none is stored.
QCoro::Task<void> applyLocalePreference(std::optional<QString> tag)
{
    auto &registry = TranslationRegistry::instance();
    if (tag) {
        auto switching = registry.switchLocaleByTag(*tag, false);
        co_await std::move(switching);
    } else {
        auto switching = registry.useDeviceLocale();
        co_await std::move(switching);
    }
}
} // namespace

QCoro::Task<void> applyStoredLanguage(QString dataDirectory)
{
    const QJsonObject values = readPreferencesFile(QDir(dataDirectory).filePath(QLatin1String(kPreferencesFileName)));
    const QJsonValue locale = values.value(settingskeys::kLocale);
    auto applying = applyLocalePreference(locale.isString() ? std::optional<QString>(locale.toString()) : std::nullopt);
    co_await std::move(applying);
    noteStartupThemeMode(values.value(settingskeys::kThemeMode).toString());
}

QCoro::Task<std::shared_ptr<PreferencesService>> initPreferences(QString dataDirectory)
{
    // The library is the user's own: other accounts of the machine may not read it.
    if (!makeOwnerOnlyFolder(dataDirectory))
        initLog().warning(QStringLiteral("Could not make the data folder private: ") + dataDirectory);
    const QString file = QDir(dataDirectory).filePath(QLatin1String(kPreferencesFileName));
    // A file that fails to load is moved aside by the store itself; only a
    // file that can neither be read nor moved ends start-up here.
    auto prefs = std::make_shared<PreferencesService>(file);
    // The user is told that the settings were lost with the file.
    startupFlags().preferencesReset = !prefs->quarantinedFile().isEmpty();
    auto applying = applyLocalePreference(prefs->getString(settingskeys::kLocale));
    co_await std::move(applying);
    // Set on every start, so that a second start in one process sees its own preferences.
    startupFlags().firstLaunch = !prefs->getInt(QStringLiteral("version"));
    if (startupFlags().firstLaunch) {
        prefs->setInt(QStringLiteral("version"), kPreferencesVersion);
        prefs->setInt(settingskeys::kPrimaryColor, kFirstRunPrimaryColor);
    }
    // The device id is settled once the database is open (settleDeviceId):
    // when the preferences lost it, the local library still knows it.
    co_return prefs;
}

void prepareStartup(const StartupPlatform &platform)
{
    readPreferencesAhead(QDir(platform.dataDirectory).filePath(QLatin1String(kPreferencesFileName)));
}

StartupPlatform defaultStartupPlatform()
{
    StartupPlatform platform;
    platform.dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if constexpr (currentPlatform() == PlatformKind::linux) {
        platform.registerUrlProtocol = [] {
            registerLinuxUrlProtocol(QCoreApplication::applicationFilePath(), defaultLinuxUrlProtocolPaths());
        };
    }
    return platform;
}

QCoro::Task<std::unique_ptr<ServiceContainer>> runStartup(QStringList arguments, StartupPlatform platform)
{
    auto step = [&platform](StartupStep s) {
        if (platform.onStep)
            platform.onStep(s);
    };

    step(StartupStep::logLevel);
    logging::setRootLevel(hasVerboseFlag(arguments) ? logging::kAll : logging::kInfo);
    printRecords();

    step(StartupStep::urlProtocol);
    if (platform.registerUrlProtocol) {
        try {
            platform.registerUrlProtocol();
        } catch (...) {
            const QString logger = currentPlatform() == PlatformKind::windows ? QStringLiteral("WindowsProtocolHelper")
                                                                               : QStringLiteral("UrlProtocolHelper");
            const QString text = currentPlatform() == PlatformKind::windows
                                     ? QStringLiteral("Failed to register Windows protocol")
                                     : QStringLiteral("Failed to register the URL protocol");
            logging::logger(logger).warning(text, describeCurrentException());
        }
    }

    step(StartupStep::preferences);
    std::shared_ptr<PreferencesService> preferences;
    try {
        auto loading = initPreferences(platform.dataDirectory);
        preferences = co_await std::move(loading);
    } catch (...) {
        // A folder that cannot be written (read-only, full) fails here first.
        throw StartupFailure(StartupProblem::cannotOpen,
                             QDir(platform.dataDirectory).filePath(QLatin1String(kPreferencesFileName)),
                             describeCurrentException());
    }
    noteStartupThemeMode(preferences->getString(settingskeys::kThemeMode).value_or(QString()));

    step(StartupStep::services);
    auto creating = initServices(preferences, platform.dataDirectory, platform.terminateApp, platform.credentials);
    std::shared_ptr<PowerSyncService> service = co_await std::move(creating);

    // Every locale carries its own CLDR plural rule already; installing the
    // generic zero/one/other rule here would take Arabic's and Romanian's
    // forms away, so this step deliberately does nothing.
    step(StartupStep::pluralRules);

    if constexpr (isDesktopPlatform()) {
        step(StartupStep::desktop);
        if (platform.initTray) {
            try {
                platform.initTray();
            } catch (...) {
                initLog().warning(QStringLiteral("Initializing tray failed: ") + describeCurrentException());
            }
        }
        if (platform.initWindowManager)
            platform.initWindowManager();
        if (platform.dockWindow)
            platform.dockWindow(readWindowWidth(*preferences).value_or(kDefaultWindowWidth),
                                readWindowOnRight(*preferences, TranslationRegistry::instance().currentLocale()));
        startupFlags().showWindowOnStart = !hasStartupFlag(arguments);
    }

    step(StartupStep::pageTransition);
    setDefaultPageTransition(PageTransition::fade());

    step(StartupStep::overrides);
    const auto accent = std::make_shared<QColor>(resolveAccentColor(platform.accentSources));
    const auto args = std::make_shared<QStringList>(arguments);

    step(StartupStep::container);
    auto container = std::make_unique<ServiceContainer>();
    container->override(persistenceProvider, preferences);
    container->override(powerSyncServiceProvider, service);
    container->override(argumentsProvider, args);
    container->override(accentColorProvider, accent);
    co_return container;
}
