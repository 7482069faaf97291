#pragma once
// What a second start tells the running instance over the per-user socket:
// one line of JSON, {"show":true} with an optional "link". Reading is strict
// because any program of the user can write to the socket: a line longer than
// kMaxInstanceMessage, anything but a JSON object, a "show" that is not true,
// or a link that is not a single brindlewick: link is refused as a whole.

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr int kMaxInstanceMessage = 4096;

struct InstanceMessage {
    // Empty when the second start had no link argument.
    QString link;
    friend bool operator==(const InstanceMessage &, const InstanceMessage &) = default;
};

QByteArray encodeInstanceMessage(const InstanceMessage &message);
std::optional<InstanceMessage> decodeInstanceMessage(const QByteArray &line);
