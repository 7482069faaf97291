#pragma once
// The instructions the sync core answers powersync_control with. An
// instruction is a JSON object named by its single key; the first key of
// the known list that is present decides. Fields the client does not use
// are ignored.

#include "sync/sqlvalue.h"
#include "sync/syncstatus.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct SyncInstruction {
    enum class Kind {
        logLine,
        updateSyncStatus,
        establishSyncStream,
        fetchCredentials,
        closeSyncStream,
        flushFileSystem,
        didCompleteSync,
        unknown
    };
    Kind kind = Kind::unknown;
    QString severity;
    QString line;
    CoreSyncStatus status;
    QJsonObject request;
    bool didExpire = false;
    bool hideDisconnect = false;
    // The whole object, for the "Unknown instruction: " warning.
    QJsonObject raw;

    // Throws AppException when a field it reads has the wrong type, and
    // when the status does not parse.
    static SyncInstruction fromJson(const QJsonObject &object);
};

// The rows of "SELECT powersync_control(?, ?)": exactly one row whose first
// column is a JSON array of instruction objects. Throws StateError
// "Pattern matching error" for another row count, AppException otherwise.
QList<SyncInstruction> parseControlResult(const SqlRows &rows);
