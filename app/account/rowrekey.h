#pragma once
// Fresh ids for synced rows whose ids another account already holds on the
// backend. Ids are unique across all users there, and row-level security
// hides the other account's row, so a write under such an id is skipped
// without an error and would never arrive; the download would then take the
// row off this device. Each such row is copied under a fresh id (origin id,
// texts and times kept) and the old row is deleted, so the copy is queued and
// uploaded like any new row. Prompts follow their category's new id.

#include <QHash>
#include <QString>
#include <QStringList>

class PreferencesService;
class SqliteConnection;

struct RekeyedRows {
    // Old id -> new id, only for rows that were still on this device.
    QHash<QString, QString> categories;
    QHash<QString, QString> prompts;

    bool isEmpty() const { return categories.isEmpty() && prompts.isEmpty(); }
};

// Inside a write transaction on the synced tables. Ids no row has any more
// (deleted or re-keyed since) are passed over, so running it twice for the
// same ids changes nothing the second time. now stamps the prompts that only
// move to a re-keyed category.
RekeyedRows rekeyHeldRows(SqliteConnection &tx, const QStringList &categoryIds, const QStringList &promptIds,
                          const QString &now);
