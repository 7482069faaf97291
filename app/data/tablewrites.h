#pragma once
// The statements behind the data sources' writes, once for all four tables:
// saving rows, moving them to the trash and back, deleting them and reading
// delivered rows. Every statement that takes a list of ids takes it in slices
// of at most kMaxIdsPerStatement, so no list is too long for SQLite.
//
// Times are compared as instants, never as stored text: texts of other
// ISO-8601 forms (other fraction lengths, offsets) may come from the backend.

#include "data/batch.h"
#include "data/listdelivery.h"
#include "data/writeprimitives.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace db {

// The rows read by id that are kept among copies of one item: ranked across
// all the ids looked at, so copies in different slices compete too.
//
// Of the given rows that have no other active row of the same user and
// origin, one per (user, origin) is kept: the latest `updated_at`, the
// smaller id on a tie. With onlyDeleted, only rows in the trash count.
// The ids are looked at a slice at a time (each look a step of a batch of its
// own); what is kept is known once every slice was looked at.
class RestorableIds {
public:
    RestorableIds(QString table, bool onlyDeleted) : m_table(std::move(table)), m_onlyDeleted(onlyDeleted) {}

    void look(SqliteConnection &conn, const QStringList &slice);
    bool keeps(const QString &id);

private:
    struct Candidate {
        QString id;
        std::int64_t updatedMicros = 0;
    };
    QString m_table;
    bool m_onlyDeleted;
    // (user, origin) -> the copy kept so far.
    QHash<QPair<QString, QString>, Candidate> m_best;
    std::optional<QSet<QString>> m_kept;
};

// The non-empty ids in first-seen order, without repeats.
QStringList distinctIds(const QStringList &ids);

// Delivered rows, the unreadable ones left out and described.
template <class Row>
struct DeliveredRows {
    QList<Row> rows;
    QStringList errors;
};

// The rows of part of a result after those read before, in the order read.
template <class Table>
void appendDeliveredRows(DeliveredRows<typename Table::Row> &out, const SqlRows &part)
{
    for (const SqlRow &row : part) {
        try {
            out.rows.append(Table::readRow(row));
        } catch (const std::exception &e) {
            out.errors << QString::fromUtf8(e.what());
        }
    }
}

// Orders by sort order, then the creation instant, then id (rows read in
// the query's order mostly are already).
template <class Row>
void putInListOrder(QList<Row> &rows)
{
    if (!std::is_sorted(rows.cbegin(), rows.cend(), listdelivery::inListOrder<Row>))
        std::stable_sort(rows.begin(), rows.end(), listdelivery::inListOrder<Row>);
}

// Reads each row alone, so one bad row (a NULL where none may be, a time
// that does not parse) costs only itself. Orders by sort order, then the
// creation instant, then id.
template <class Table>
DeliveredRows<typename Table::Row> readDeliveredRows(const SqlRows &result)
{
    DeliveredRows<typename Table::Row> out;
    out.rows.reserve(result.size());
    appendDeliveredRows<Table>(out, result);
    putInListOrder(out.rows);
    return out;
}

template <class Table>
Statement watchStatement(const QString &userId)
{
    return selectStatement(Table::tableName(), {QStringLiteral("\"user_id\" = ?"), {userId}},
                           QStringLiteral("\"sort_order\", \"created_at\", \"id\""));
}

// Saves a companion as the row of its id. A save that would take a trashed
// row out of the trash follows the restore rule: while another active row of
// the same user and origin exists, the row stays in the trash (its other
// columns are still written).
template <class Table>
void addSaveRow(Batch &batch, const typename Table::Companion &c)
{
    {
        Batch probe; // refuses a bad companion now, before anything runs
        probe.upsert<Table>(c);
    }
    batch.add([c](SqliteConnection &conn) {
        typename Table::Companion write = c;
        const bool restores = c.id.present() && c.deletedAt.present() && !c.deletedAt.get();
        if (restores && c.userId.present() && c.originId.present()) {
            const QString table = Table::tableName();
            const bool trashed
                = conn.queryOne(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"id\" = ? AND \"deleted_at\" IS NOT NULL")
                                    .arg(table),
                                {c.id.get()})
                      .has_value();
            if (trashed
                && conn.queryOne(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"user_id\" = ? AND \"origin_id\" = ? "
                                                "AND \"deleted_at\" IS NULL AND \"id\" <> ? LIMIT 1")
                                     .arg(table),
                                 {c.userId.get(), c.originId.get(), c.id.get()}))
                write.deletedAt = {};
        }
        Batch one;
        one.upsert<Table>(write);
        one.runOn(conn);
    });
}

template <class Table>
void addTrashRows(Batch &batch, const QStringList &ids, const DateTime &at, const QString &deviceId)
{
    typename Table::Companion c;
    c.updatedAt = at;
    c.deletedAt = std::optional<DateTime>(at);
    c.lastModifiedBy = std::optional<QString>(deviceId);
    for (const QStringList &slice : slices(distinctIds(ids)))
        batch.update<Table>(c, whereIdIn(slice));
}

// Brings back the given rows that the restore rule keeps. onlyTrashed
// leaves rows outside the trash untouched.
template <class Table>
void addRestoreRows(Batch &batch, const QStringList &ids, const QString &deviceId, bool onlyTrashed)
{
    typename Table::Companion c;
    c.updatedAt = nowUtc();
    c.deletedAt = std::optional<DateTime>();
    c.lastModifiedBy = std::optional<QString>(deviceId);
    const QStringList wanted = distinctIds(ids);
    if (wanted.isEmpty())
        return;
    // Every slice is looked at before any row is written, and each look and each write is a step of the
    // batch: a restore of the whole library lets frames through between them.
    const QList<QStringList> parts = slices(wanted);
    auto restorable = std::make_shared<RestorableIds>(Table::tableName(), onlyTrashed);
    for (const QStringList &slice : parts)
        batch.add([restorable, slice](SqliteConnection &conn) { restorable->look(conn, slice); });
    for (const QStringList &slice : parts) {
        batch.add([c, restorable, slice, onlyTrashed](SqliteConnection &conn) {
            QStringList restore;
            for (const QString &id : slice)
                if (restorable->keeps(id))
                    restore << id;
            if (restore.isEmpty())
                return;
            const Statement s = updateStatement(Table::tableName(), c.columnValues(),
                                                onlyTrashed ? whereIdInTrashed(restore) : whereIdIn(restore));
            conn.execute(s.sql, s.params);
        });
    }
}

// Deletes the rows, a slice a step; counts what was there, since the synced
// tables are views whose changes SQLite does not count.
template <class Table>
void addDeleteRows(Batch &batch, const QStringList &ids, std::shared_ptr<int> deleted = {})
{
    for (const QStringList &slice : slices(distinctIds(ids))) {
        batch.add([slice, deleted](SqliteConnection &conn) {
            const Where where = whereIdIn(slice);
            if (deleted) {
                const auto n = conn.queryOne(
                    QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(Table::tableName(), where.sql),
                    where.params);
                *deleted += int(n ? n->at(0).toInteger().value_or(0) : 0);
            }
            const Statement s = deleteStatement(Table::tableName(), where);
            conn.execute(s.sql, s.params);
        });
    }
}

// The same change set for the local-only twin.
PromptCategoriesLocalCompanion toLocalCompanion(const PromptCategoriesCompanion &c);
PromptEntriesLocalCompanion toLocalCompanion(const PromptEntriesCompanion &c);

} // namespace db
