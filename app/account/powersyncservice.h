#pragma once
// The sync service: owns the app's use of the sync database and decides
// when the sync client connects. This is its core; connecting, sessions and
// the sync gate build on it.

#include <QObject>

class PreferencesService;
class SyncDatabase;

class PowerSyncService : public QObject {
    Q_OBJECT
public:
    PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent = nullptr);

    SyncDatabase &database() const { return m_database; }
    PreferencesService &preferences() const { return m_preferences; }

private:
    SyncDatabase &m_database;
    PreferencesService &m_preferences;
};
