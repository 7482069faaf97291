#pragma once
// The shell's providers. `persistenceProvider` and
// `powerSyncServiceProvider` must be overridden by start-up; the database
// follows the sync service.

#include "shell/servicecontainer.h"

#include <QColor>
#include <QStringList>

class PreferencesService;
class PowerSyncService;
class SettingsNotifier;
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
// The settings record's holder, loaded from the preferences on first read.
extern const Provider<SettingsNotifier> settingsProvider;
// The current category and prompt lists, following the table in force.
extern const Provider<CategoriesProvider> categoriesProvider;
extern const Provider<PromptsProvider> promptsProvider;
