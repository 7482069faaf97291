#pragma once
// What the lists and their store commands ask of the account side: which
// twin of the tables is in force (the synced tables while a user is signed
// in with sync on, else the local-only twins), whose rows they show, the ids
// the last merge of local data into the account wrote, and word when sign-in,
// sync or those ids change. The sync service implements it; the data layer never
// reaches above itself for these.

#include <QObject>
#include <QSet>
#include <QString>

class StoreScope : public QObject {
    Q_OBJECT
public:
    explicit StoreScope(QObject *parent = nullptr);
    ~StoreScope() override;

    // True while a user session exists and sync is allowed.
    virtual bool syncFlagForUser() const = 0;
    // This device's id: the owner of the rows in the local-only tables.
    virtual QString deviceId() const = 0;
    // The id whose synced rows are shown: the stored active user, else the
    // device id (which then becomes the stored one).
    virtual QString activeUserId() const = 0;
    // Listed first until the merge's rows have been placed by sort order.
    virtual QSet<QString> recentlyMergedCategoryIds() const = 0;
    virtual QSet<QString> recentlyMergedPromptIds() const = 0;

signals:
    void signedInChanges(bool signedIn);
    void syncEnabledChanges(bool enabled);
    // Either set of merged ids changed: the lists order their rows again.
    void recentlyMergedIdsChanged();
};
