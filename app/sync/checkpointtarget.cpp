/*
 * Reads and writes one marker through two interchangeable storage forms. Each operation first asks
 * form(), which probes the schema and caches the answer in a process-wide atomic, and then runs
 * the statement that fits.
 */
#include "checkpointtarget.h"

#include <atomic>

namespace {
// Zero means not probed yet, so a Form is cached as its value plus one: localBucketRow as 1,
// requestId as 2.
constexpr int kUnknown = 0;
std::atomic<int> g_form{kUnknown};

const QString kAwaitingText = QString::number(CheckpointTarget::kAwaitingCheckpoint);
} // namespace

CheckpointTarget::Form CheckpointTarget::form(SqliteConnection &connection)
{
    const int known = g_form.load();
    if (known != kUnknown)
        return Form(known - 1);
    const auto row = connection.queryOne(
        QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('ps_buckets') WHERE name = 'target_op'"));
    const Form detected = row && row->value(u"n").toInteger().value_or(0) > 0 ? Form::localBucketRow : Form::requestId;
    g_form.store(int(detected) + 1);
    return detected;
}

void CheckpointTarget::markAwaiting(SqliteConnection &connection)
{
    if (form(connection) == Form::localBucketRow) {
        connection.execute(QStringLiteral("UPDATE ps_buckets SET target_op = 9223372036854775807 WHERE name='$local'"));
        return;
    }
    connection.query(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', ?)"), {kAwaitingText});
}

void CheckpointTarget::store(SqliteConnection &connection, const QString &checkpoint)
{
    if (form(connection) == Form::localBucketRow) {
        // The checkpoint is bound as text, and the cast makes it an integer before it is stored.
        connection.execute(QStringLiteral("UPDATE ps_buckets SET target_op = CAST(? as INTEGER) WHERE name='$local'"),
                           {checkpoint});
        return;
    }
    connection.query(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', ?)"), {checkpoint});
}

bool CheckpointTarget::awaitsCheckpoint(SqliteConnection &connection)
{
    if (form(connection) == Form::localBucketRow) {
        // The WHERE clause does the comparison, so a missing $local row also gives false.
        return connection
            .queryOne(QStringLiteral("SELECT CAST(target_op AS TEXT) FROM ps_buckets WHERE name = '$local' AND "
                                     "target_op = 9223372036854775807"))
            .has_value();
    }
    const auto row =
        connection.queryOne(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', NULL) AS target"));
    return row && row->value(u"target").toInteger() == kAwaitingCheckpoint;
}
