/*
 * Turns the JSON answer of the sync core into typed instructions. parseControlResult checks the
 * shape of the result and passes each array element to SyncInstruction::fromJson, which picks the
 * kind and reads its fields through the strict helpers. A malformed field throws, and the
 * exception passes through both, so the caller gets either the complete list in the core's order
 * or none of it.
 */
#include "syncinstruction.h"

#include "core/errors.h"
#include "sync/syncerrors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Being noreturn, it lets the field helpers convert right after their check without an else
// branch.
[[noreturn]] void badInstruction(const QString &why)
{
    throw FormatException(QStringLiteral("Invalid instruction from the sync core: ") + why);
}

// A missing key yields an undefined value, which fails the type test, so absent and wrongly typed
// fields raise the same error. The same holds for the two helpers below.
QJsonObject objectField(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isObject())
        badInstruction(QLatin1String(key) + QStringLiteral(" is not an object"));
    return v.toObject();
}

QString textField(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        badInstruction(QLatin1String(key) + QStringLiteral(" is not a text"));
    return v.toString();
}

// There is no coercion: 0, 1 or "true" is refused.
bool boolField(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool())
        badInstruction(QLatin1String(key) + QStringLiteral(" is not a boolean"));
    return v.toBool();
}
} // namespace

SyncInstruction SyncInstruction::fromJson(const QJsonObject &object)
{
    SyncInstruction out;
    out.raw = object;
    if (object.contains(QLatin1String("LogLine"))) {
        const QJsonObject body = objectField(object, "LogLine");
        out.kind = Kind::logLine;
        out.severity = textField(body, "severity");
        out.line = textField(body, "line");
    } else if (object.contains(QLatin1String("UpdateSyncStatus"))) {
        const QJsonObject body = objectField(object, "UpdateSyncStatus");
        out.kind = Kind::updateSyncStatus;
        out.status = coreSyncStatusFromJson(objectField(body, "status"));
    } else if (object.contains(QLatin1String("EstablishSyncStream"))) {
        const QJsonObject body = objectField(object, "EstablishSyncStream");
        out.kind = Kind::establishSyncStream;
        out.request = objectField(body, "request");
    } else if (object.contains(QLatin1String("FetchCredentials"))) {
        const QJsonObject body = objectField(object, "FetchCredentials");
        out.kind = Kind::fetchCredentials;
        out.didExpire = boolField(body, "did_expire");
    } else if (object.contains(QLatin1String("CloseSyncStream"))) {
        const QJsonObject body = objectField(object, "CloseSyncStream");
        out.kind = Kind::closeSyncStream;
        out.hideDisconnect = boolField(body, "hide_disconnect");
    } else if (object.contains(QLatin1String("FlushFileSystem"))) {
        // This kind and the next carry no data, so the value under the key is not looked at and
        // may have any type.
        out.kind = Kind::flushFileSystem;
    } else if (object.contains(QLatin1String("DidCompleteSync"))) {
        out.kind = Kind::didCompleteSync;
    }
    // With no known key the kind stays unknown and nothing is thrown; raw still holds the object
    // for the caller's warning.
    return out;
}

QList<SyncInstruction> parseControlResult(const SqlRows &rows)
{
    // No row, two rows or a row without columns all end here, before the first value is touched.
    if (rows.size() != 1 || rows.first().values().isEmpty())
        throw StateError(QStringLiteral("Pattern matching error"));
    // Text that is not valid JSON gives a null document, which the array test below rejects. "[]"
    // is valid and yields an empty list.
    const QJsonDocument doc = QJsonDocument::fromJson(rows.first().at(0).toText().toUtf8());
    if (!doc.isArray())
        badInstruction(QStringLiteral("the answer is not a JSON array"));
    QList<SyncInstruction> out;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            badInstruction(QStringLiteral("an element is not an object"));
        out.append(SyncInstruction::fromJson(item.toObject()));
    }
    return out;
}
