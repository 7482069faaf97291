#pragma once
// The shell's providers. `persistenceProvider` and
// `powerSyncServiceProvider` must be overridden by start-up; the database
// follows the sync service.

#include "shell/servicecontainer.h"

#include <QColor>
#include <QStringList>

class PreferencesService;
class PowerSyncService;
class SyncGateNotifier;
class SettingsNotifier;
class SettingsController;
class PromptsProvider;
class CategoriesProvider;
namespace db {
class AppDatabase;
}

extern const Provider<PreferencesService> persistenceProvider;
extern const Provider<PowerSyncService> powerSyncServiceProvider;
extern const Provider<QStringList> argumentsProvider;
extern const Provider<QColor> accentColorProvider;
extern const Provider<db::AppDatabase> databaseProvider;
// The sync gate and the sync state the screens watch.
extern const Provider<SyncGateNotifier> syncProvider;
// The settings record's holder, loaded from the preferences on first read.
extern const Provider<SettingsNotifier> settingsProvider;
// The setters over that holder, with the desktop's effects once the desktop
// attaches them (SettingsController::setEffects).
extern const Provider<SettingsController> settingsControllerProvider;
// The current category and prompt lists, following the table in force.
extern const Provider<CategoriesProvider> categoriesProvider;
extern const Provider<PromptsProvider> promptsProvider;
