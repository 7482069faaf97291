#pragma once
// What one sync iteration reacts to: the stream's connection events and
// lines, and the engine's local events.

#include <QByteArray>
#include <QString>

struct SyncEvent {
    enum class Kind { established, end, binaryLine, textLine, completedUpload, refreshedToken, updateSubscriptions };
    Kind kind = Kind::end;
    QByteArray bytes;
    QString text;

    static SyncEvent of(Kind kind) { return SyncEvent{kind, {}, {}}; }
    static SyncEvent binary(QByteArray bytes) { return SyncEvent{Kind::binaryLine, std::move(bytes), {}}; }
    static SyncEvent line(QString text) { return SyncEvent{Kind::textLine, {}, std::move(text)}; }
};
