#pragma once
// The sync service: owns the app's use of the sync database and decides
// when the sync client connects. This is its core; connecting, sessions and
// the sync gate build on it.
//
// The lists and store commands read three things here: whether the synced
// tables are in force (`syncFlagForUser`), the two change signals that make
// them look again, and the ids the last merge of local data wrote. Until the
// auth listener lands, the signed-in and sync-allowed flags are set from
// outside (tests do the same).

#include <QObject>
#include <QSet>
#include <QString>

class PreferencesService;
class SyncDatabase;

class PowerSyncService : public QObject {
    Q_OBJECT
public:
    PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent = nullptr);

    SyncDatabase &database() const { return m_database; }
    PreferencesService &preferences() const { return m_preferences; }

    // True only while a user session exists and sync is allowed: then the
    // synced tables are in force, else their local-only twins.
    bool syncFlagForUser() const { return m_signedIn && m_syncAllowed; }
    bool hasAuthSession() const { return m_signedIn; }
    bool syncAllowed() const { return m_syncAllowed; }

    // Records a processed sign-in or sign-out: announces it on
    // signedInChanges (every time), then recomputes the sync flag.
    void setSignedIn(bool signedIn);
    void setSyncAllowed(bool allowed);
    // Recomputes syncFlagForUser; announces and logs only a change.
    void updateSyncEnabled();

    QSet<QString> recentlyMergedCategoryIds() const { return m_mergedCategoryIds; }
    QSet<QString> recentlyMergedPromptIds() const { return m_mergedPromptIds; }
    void setRecentlyMergedIds(QSet<QString> categoryIds, QSet<QString> promptIds);
    void clearRecentlyMergedIds() { setRecentlyMergedIds({}, {}); }

signals:
    void signedInChanges(bool signedIn);
    void syncEnabledChanges(bool enabled);

private:
    SyncDatabase &m_database;
    PreferencesService &m_preferences;
    bool m_signedIn = false;
    bool m_syncAllowed = false;
    bool m_syncEnabled = false;
    QSet<QString> m_mergedCategoryIds;
    QSet<QString> m_mergedPromptIds;
};
