#pragma once
// Rows as maps from column name to value, as the merge of local data into an
// account reads them: from the local database or decoded from the backend.
// Values are texts, numbers, times or none; a missing key reads as none.
// Everything here is a pure function of its inputs: copies of one item are
// compared by id and origin id, the newer copy wins, and rows without a
// usable id or origin id are skipped, never thrown on.

#include "core/datetime.h"
#include "core/orderedmap.h"
#include "sync/sqlvalue.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace rowmaps {

using RowMap = QVariantMap;

// A string-keyed map that iterates in insertion order; a replaced value
// keeps its key's place.
template <class V>
class OrderedHash {
public:
    void insert(const QString &key, V value)
    {
        if (!m_values.contains(key))
            m_keys << key;
        m_values.insert(key, std::move(value));
    }
    bool contains(const QString &key) const { return m_values.contains(key); }
    const V *find(const QString &key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? nullptr : &*it;
    }
    V value(const QString &key) const { return m_values.value(key); }
    const QStringList &keys() const { return m_keys; }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    QStringList m_keys;
    QHash<QString, V> m_values;
};

// An index from an id or an origin id to a row.
using RowIndex = OrderedHash<RowMap>;

// The reported copies of an item: how many rows, and at most five samples.
struct ConflictReport {
    int count = 0;
    QList<OrderedMap> samples;
};

inline constexpr int kMaxSamples = 5;

// Value readings.
std::optional<QString> nonEmptyTextOrNull(const QVariant &value);
// A text parsed as ISO-8601, or a time as it is; none otherwise.
std::optional<DateTime> asDateTimeOrNull(const QVariant &value);
// asDateTimeOrNull, or 1970-01-01T00:00:00 UTC.
DateTime timeOrEpoch(const QVariant &value);
DateTime epochUtc();

// Accessors.
RowMap rowMapOf(const SqlRow &row);
QList<RowMap> rowMapsOf(const SqlRows &rows);
RowMap mapEntryOf(const QJsonObject &decoded);
std::optional<QString> rowId(const RowMap &row);
std::optional<QString> rowOriginId(const RowMap &row);
QString resultRowId(const SqlRow &row);
// The id of an eleven-value row: its first value.
QString stagedRowKey(const SqlParams &values);
SqlValue sqlValueOf(const QVariant &value);

// Precedence: the later `updated_at` wins; on equal times a live row beats a
// trashed one, then the smaller id.
bool isPreferredRow(const RowMap &a, const RowMap &b);
bool isNewerRow(const RowMap &row, const std::optional<RowMap> &other);

// A copy of the same item under another id (by origin id) wins over the
// row of the same id.
std::optional<RowMap> findMatchingRow(const RowMap &row, const RowIndex &byId, const RowIndex &byOrigin);
std::optional<QString> matchingRowId(const RowMap &row, const RowIndex &byId, const RowIndex &byOrigin);

// Indexes and sets.
RowIndex indexRowsByOriginId(const QList<RowMap> &rows);
RowIndex indexRowsByOriginId(const SqlRows &rows);
void mergeOriginIdIndex(RowIndex &target, const RowIndex &other);
QSet<QString> originIdSet(const QList<RowMap> &rows);
QSet<QString> idSet(const QList<RowMap> &rows);
QList<RowMap> rowsWithIds(const QList<RowMap> &rows, const QSet<QString> &ids);
int countActiveRows(const RowIndex &index);
QSet<QString> targetIdSet(const QList<RowMap> &rows, const QHash<QString, QString> &targetIds);

// Conflict reports.
ConflictReport findOriginIdConflicts(const QList<RowMap> &localRows, const RowIndex &remoteByOrigin);
ConflictReport findRemappedIds(const QList<RowMap> &localRows, const QHash<QString, QString> &targetIds);

} // namespace rowmaps
