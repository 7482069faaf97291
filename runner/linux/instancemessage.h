#pragma once
// What a second start tells the running instance over the per-user socket:
// one line of JSON, {"show":true} with an optional "command" ("show", "hide"
// or "toggle"; show when absent) and an optional "link". "show" stays in
// every message so that an instance of an older build, which reads only it,
// still answers (by showing its window). Reading is strict because any
// program of the user can write to the socket: a line longer than
// kMaxInstanceMessage, anything but a JSON object, a "show" that is not true,
// a command that is none of the three, or a link that is not a single
// brindlewick: link is refused as a whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int kMaxInstanceMessage = 4096;

enum class InstanceCommand { show, hide, toggle };

struct InstanceMessage {
    // Empty when the second start had no link argument.
    QString link;
    InstanceCommand command = InstanceCommand::show;
    friend bool operator==(const InstanceMessage &, const InstanceMessage &) = default;
};

QByteArray encodeInstanceMessage(const InstanceMessage &message);
std::optional<InstanceMessage> decodeInstanceMessage(const QByteArray &line);

// The command given on the command line ("--show", "--hide", "--toggle"; the
// last one counts when there are several); none for an ordinary start.
std::optional<InstanceCommand> instanceCommandOf(const QStringList &arguments);
