/*
 * Defines the shared services as providers whose builders run on the container's first read and
 * pull in what they need through further reads. Preferences and the sync service are the roots:
 * the database and the sync gate build on the service, the settings on the preferences, and the
 * lists on all of these but the gate. The container finds a service by its provider's address, so
 * a copy of a provider would name a different service.
 */
#include "providers.h"

#include "account/powersyncservice.h"
#include "account/syncgate.h"
#include "data/appdatabase.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "core/preferencesservice.h"
#include "settings/settingscontroller.h"
#include "settings/settingsnotifier.h"

// A read before the override throws and stores nothing, so a later override still takes effect.
const Provider<PreferencesService> persistenceProvider(
    QStringLiteral("persistenceProvider"), mustOverride<PreferencesService>(QStringLiteral("persistenceProvider not initialized")));

const Provider<PowerSyncService> powerSyncServiceProvider(
    QStringLiteral("powerSyncServiceProvider"),
    mustOverride<PowerSyncService>(QStringLiteral("powerSyncServiceProvider not initialized")));

// Without an override the list is empty, so reading it does not throw.
const Provider<QStringList> argumentsProvider(QStringLiteral("argumentsProvider"),
                                              [](ServiceContainer &) { return std::make_shared<QStringList>(); });

// Throws on read until a colour is supplied by an override.
const Provider<QColor> accentColorProvider(QStringLiteral("accentColorProvider"),
                                           mustOverride<QColor>(QStringLiteral("not initialized")));

// The typed database opens lazily on the sync database: it is usable at once
// and its first query waits for the sync database's opening.
const Provider<db::AppDatabase> databaseProvider(QStringLiteral("databaseProvider"), [](ServiceContainer &c) {
    const std::shared_ptr<PowerSyncService> service = c.read(powerSyncServiceProvider);
    // The database keeps the service alive: it works on the service's file.
    return std::shared_ptr<db::AppDatabase>(new db::AppDatabase(service->database()),
                                            [service](db::AppDatabase *d) { delete d; });
});

// Building it applies the sync gate once ("init").
const Provider<SyncGateNotifier> syncProvider(QStringLiteral("SyncProvider"), [](ServiceContainer &c) {
    // The notifier gets a plain reference, so the deleter's copy of the pointer must keep the
    // service alive. The container's hash destroys its values in no set order; the deleter runs
    // delete first and releases the service after it.
    const std::shared_ptr<PowerSyncService> service = c.read(powerSyncServiceProvider);
    return std::shared_ptr<SyncGateNotifier>(new SyncGateNotifier(*service),
                                             [service](SyncGateNotifier *n) { delete n; });
});

const Provider<SettingsNotifier> settingsProvider(QStringLiteral("settingsProvider"), [](ServiceContainer &c) {
    // An override made after this read does not reach the notifier, which stays with the
    // preferences it was built on.
    const std::shared_ptr<PreferencesService> prefs = c.read(persistenceProvider);
    // The locale is taken once, when the settings are first read.
    return std::shared_ptr<SettingsNotifier>(new SettingsNotifier(*prefs, currentAppLocale()),
                                             [prefs](SettingsNotifier *n) { delete n; });
});

const Provider<SettingsController> settingsControllerProvider(
    QStringLiteral("settingsControllerProvider"), [](ServiceContainer &c) {
        const std::shared_ptr<SettingsNotifier> settings = c.read(settingsProvider);
        // Only the settings need holding here; the translation registry is reached through its own
        // instance().
        return std::shared_ptr<SettingsController>(new SettingsController(*settings, TranslationRegistry::instance()),
                                                   [settings](SettingsController *s) { delete s; });
    });

namespace {
// The lists hold on to what they read from: the preferences, the database,
// the sync service and the settings.
template <class List>
std::shared_ptr<List> makeList(ServiceContainer &c)
{
    const auto prefs = c.read(persistenceProvider);
    const auto database = c.read(databaseProvider);
    // databaseProvider's builder has already read this provider unless the database was
    // overridden; either way the container hands out its one stored service.
    const auto sync = c.read(powerSyncServiceProvider);
    const auto settings = c.read(settingsProvider);
    // List's constructor must take these four references in this order; the captured pointers keep
    // all four alive until the list is deleted.
    return std::shared_ptr<List>(new List(*prefs, *database, *sync, *settings),
                                 [prefs, database, sync, settings](List *l) { delete l; });
}
} // namespace

const Provider<CategoriesProvider> categoriesProvider(QStringLiteral("CategoriesProvider"), makeList<CategoriesProvider>);
const Provider<PromptsProvider> promptsProvider(QStringLiteral("PromptsProvider"), makeList<PromptsProvider>);
