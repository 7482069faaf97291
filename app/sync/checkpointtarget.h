#pragma once
// The local write-checkpoint marker: "no checkpoint yet" (the largest 64-bit
// integer) while uploaded changes wait for the service's write checkpoint,
// or the checkpoint's number once it is known; downloads are applied only
// after that checkpoint arrives.
//
// Cores up to 0.4 keep the marker in the `$local` row of `ps_buckets`
// (`target_op`); newer cores dropped that row and keep it behind
// powersync_control('target_checkpoint_request_id', ...), which answers the
// previous value and, given NULL, only reads. Which form the loaded core has
// is read from its tables once per process. Every call runs inside a write
// transaction.

#include "sync/sqliteconnection.h"

#include <optional>

class CheckpointTarget {
public:
    static constexpr qint64 kAwaitingCheckpoint = 9223372036854775807LL;

    enum class Form { localBucketRow, requestId };
    static Form form(SqliteConnection &connection);

    // Marks that changes wait for a checkpoint.
    static void markAwaiting(SqliteConnection &connection);
    static void store(SqliteConnection &connection, const QString &checkpoint);
    // Whether the marker says that changes wait for a checkpoint.
    static bool awaitsCheckpoint(SqliteConnection &connection);
};
