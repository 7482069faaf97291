#pragma once
// The schema handed to the sync core: the app's four tables with typed
// columns, local-only flags and indexes. The core adds the text `id` column
// itself and keeps each table's rows in an internal table, showing them
// under the table's own name as a view.

#include <QJsonObject>
#include <QList>
#include <QString>

enum class ColumnType { text, integer, real };

struct SyncColumn {
    QString name;
    ColumnType type;
};

struct SyncIndexedColumn {
    QString name;
    bool ascending = true;
};

struct SyncIndex {
    QString name;
    QList<SyncIndexedColumn> columns;
};

struct SyncTable {
    QString name;
    QList<SyncColumn> columns;
    QList<SyncIndex> indexes;
    bool localOnly = false;
    bool insertOnly = false;
    bool ignoreEmptyUpdate = false;
    bool includeMetadata = false;

    // Throws AppException with the first problem found.
    void validate() const;
    QJsonObject toJson() const;
};

struct SyncSchema {
    QList<SyncTable> tables;

    void validate() const;
    QJsonObject toJson() const;
    QString toJsonText() const;
};

inline constexpr int kMaxSyncColumns = 1999;

QString columnTypeName(ColumnType type);

// The app's schema: prompt_categories, prompt_categories_local,
// prompt_entries, prompt_entries_local.
const SyncSchema &appSyncSchema();
